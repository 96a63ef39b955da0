/*
 * Maps IssuerSettingsFile to and from an IniDocument, one section and key per field. Read and
 * Write use the same section and key texts, and the thirteen issuer keys come from one shared
 * table, so a key written is the key read back. Write sets every key it knows and removes the old
 * password keys, so any other key already in the document stays as it was.
 */
#include "session/IssuerSettingsFile.h"

#include <array>

namespace pravex::session {

namespace {

// Pairs a key of the [Emitente] section with the EmitenteFields member it fills, so Read and Write
// walk the same list in the same order.
struct EmitenteKey {
  const char* key;
  QString EmitenteFields::*field;
};

// A field added to EmitenteFields is read and written only once it has an entry here, and the
// array's size of 13 must grow with it.
const std::array<EmitenteKey, 13> kEmitenteKeys{{
    {"CNPJ", &EmitenteFields::CNPJ},
    {"IE", &EmitenteFields::IE},
    {"RazaoSocial", &EmitenteFields::RazaoSocial},
    {"Fantasia", &EmitenteFields::Fantasia},
    {"Fone", &EmitenteFields::Fone},
    {"CEP", &EmitenteFields::CEP},
    {"Logradouro", &EmitenteFields::Logradouro},
    {"Numero", &EmitenteFields::Numero},
    {"Complemento", &EmitenteFields::Complemento},
    {"Bairro", &EmitenteFields::Bairro},
    {"CodCidade", &EmitenteFields::CodCidade},
    {"Cidade", &EmitenteFields::Cidade},
    {"UF", &EmitenteFields::UF},
}};

// Several sections and keys carry accented letters, such as "Impressão" and "Usuário", so the
// texts are decoded as UTF-8.
QString S(const char* text) { return QString::fromUtf8(text); }

} // namespace

// The last argument of Text, Int and Bool is what a missing key yields. With an empty file this
// gives DANFE 0, VersaoDF and VersaoQrCode 3, Salvar true, TipoEmissao the caller's default and
// Copia the supplier's address.
void IssuerSettingsFile::Read(const IniDocument& f, const QString& tipoEmissaoDefault, const QString& logoDefault) {
  Caminho = f.Text(S("Certificado"), S("Caminho"));
  NumSerie = f.Text(S("Certificado"), S("NumSerie"));
  ModuloPKCS11 = f.Text(S("Certificado"), S("ModuloPKCS11"));
  DANFE = f.Int(S("Geral"), S("DANFE"), 0);
  LogoMarca = f.Text(S("Geral"), S("LogoMarca"), logoDefault);
  Salvar = f.Bool(S("Geral"), S("Salvar"), true);
  PathSalvar = f.Text(S("Geral"), S("PathSalvar"));
  TipoEmissao = f.Text(S("Geral"), S("Tipo de Emissão"), tipoEmissaoDefault);
  // These are positions in the choice lists, not version numbers: 3 is the fourth item of
  // kVersoesDF and kVersoesQrCode.
  VersaoDF = f.Int(S("Geral"), S("VersaoDF"), 3);
  VersaoQrCode = f.Int(S("Geral"), S("VersaoQrCode"), 3);
  Usuario = f.Text(S("Geral"), S("Usuário"));
  DescontoAcrescimoItem = f.Text(S("Geral"), S("Desconto ou Acréscimo no item"));
  UF = f.Text(S("WebService"), S("UF"));
  Ambiente = f.Int(S("WebService"), S("Ambiente"), 0);
  Visualizar = f.Bool(S("WebService"), S("Visualizar"), false);
  // This key text must stay exactly as Write spells it, or files already saved lose this setting.
  SincronoAssincrono = f.Int(S("WebService"), S("Sícrono/Assíncrono"), 0);
  CABundle = f.Text(S("WebService"), S("CABundle"));
  ProxyHost = f.Text(S("Proxy"), S("Host"));
  ProxyPorta = f.Text(S("Proxy"), S("Porta"));
  ProxyUser = f.Text(S("Proxy"), S("User"));
  for (const EmitenteKey& e : kEmitenteKeys) Emitente.*(e.field) = f.Text(S("Emitente"), S(e.key));
  MargemDireita = f.Int(S("Impressão"), S("Margem Direita"), 0);
  MargemEsquerda = f.Int(S("Impressão"), S("Margem Esquerda"), 0);
  LarguraBobina = f.Int(S("Impressão"), S("Largura Bobina"), 0);
  EmailHost = f.Text(S("Email"), S("Host"));
  EmailPort = f.Text(S("Email"), S("Port"));
  EmailUser = f.Text(S("Email"), S("User"));
  Assunto = f.Text(S("Email"), S("Assunto"));
  Mensagem = f.Text(S("Email"), S("Mensagem"));
  SSL = f.Bool(S("Email"), S("SSL"), false);
  TLS = f.Bool(S("Email"), S("TLS"), false);
  Copia = f.Text(S("Email"), S("Copia"), QString::fromLatin1(kSupplierCopy));
}

void IssuerSettingsFile::Write(IniDocument& f) const {
  f.SetText(S("Certificado"), S("Caminho"), Caminho);
  f.SetText(S("Certificado"), S("NumSerie"), NumSerie);
  f.SetText(S("Certificado"), S("ModuloPKCS11"), ModuloPKCS11);
  f.SetInt(S("Geral"), S("DANFE"), DANFE);
  f.SetText(S("Geral"), S("LogoMarca"), LogoMarca);
  f.SetBool(S("Geral"), S("Salvar"), Salvar);
  f.SetText(S("Geral"), S("PathSalvar"), PathSalvar);
  f.SetText(S("Geral"), S("Tipo de Emissão"), TipoEmissao);
  f.SetInt(S("Geral"), S("VersaoDF"), VersaoDF);
  f.SetInt(S("Geral"), S("VersaoQrCode"), VersaoQrCode);
  f.SetText(S("Geral"), S("Usuário"), Usuario);
  f.SetText(S("Geral"), S("Desconto ou Acréscimo no item"), DescontoAcrescimoItem);
  f.SetText(S("WebService"), S("UF"), UF);
  f.SetInt(S("WebService"), S("Ambiente"), Ambiente);
  f.SetBool(S("WebService"), S("Visualizar"), Visualizar);
  f.SetInt(S("WebService"), S("Sícrono/Assíncrono"), SincronoAssincrono);
  // An empty bundle writes nothing, so a CABundle key already in the file stays as it was.
  if (!CABundle.isEmpty()) f.SetText(S("WebService"), S("CABundle"), CABundle);
  f.SetText(S("Proxy"), S("Host"), ProxyHost);
  f.SetText(S("Proxy"), S("Porta"), ProxyPorta);
  f.SetText(S("Proxy"), S("User"), ProxyUser);
  for (const EmitenteKey& e : kEmitenteKeys) f.SetText(S("Emitente"), S(e.key), Emitente.*(e.field));
  f.SetInt(S("Impressão"), S("Margem Direita"), MargemDireita);
  f.SetInt(S("Impressão"), S("Margem Esquerda"), MargemEsquerda);
  f.SetInt(S("Impressão"), S("Largura Bobina"), LarguraBobina);
  f.SetText(S("Email"), S("Host"), EmailHost);
  f.SetText(S("Email"), S("Port"), EmailPort);
  f.SetText(S("Email"), S("User"), EmailUser);
  f.SetText(S("Email"), S("Assunto"), Assunto);
  f.SetText(S("Email"), S("Mensagem"), Mensagem);
  f.SetBool(S("Email"), S("SSL"), SSL);
  f.SetBool(S("Email"), S("TLS"), TLS);
  f.SetText(S("Email"), S("Copia"), Copia);
  // Files written by older versions held the passwords in the clear: drop them.
  f.Remove(S("Certificado"), S("Senha"));
  f.Remove(S("Proxy"), S("Pass"));
  f.Remove(S("Email"), S("Pass"));
}

} // namespace pravex::session
