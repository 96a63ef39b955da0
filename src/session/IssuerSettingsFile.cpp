#include "session/IssuerSettingsFile.h"

#include <QSettings>

#include <array>

namespace pravex::session {

namespace {

struct EmitenteKey {
  const char* key;
  QString EmitenteFields::*field;
};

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

QString K(const char* section, const char* key) {
  return QString::fromUtf8(section) + QLatin1Char('/') + QString::fromUtf8(key);
}

} // namespace

void IssuerSettingsFile::Read(QSettings& f, const QString& tipoEmissaoDefault, const QString& logoDefault) {
  NumSerie = f.value(K("Certificado", "NumSerie"), QString()).toString();
  DANFE = f.value(K("Geral", "DANFE"), 0).toInt();
  LogoMarca = f.value(K("Geral", "LogoMarca"), logoDefault).toString();
  Salvar = f.value(K("Geral", "Salvar"), true).toBool();
  PathSalvar = f.value(K("Geral", "PathSalvar"), QString()).toString();
  TipoEmissao = f.value(K("Geral", "Tipo de Emissão"), tipoEmissaoDefault).toString();
  VersaoDF = f.value(K("Geral", "VersaoDF"), 3).toInt();
  VersaoQrCode = f.value(K("Geral", "VersaoQrCode"), 3).toInt();
  DescontoAcrescimoItem = f.value(K("Geral", "Desconto ou Acréscimo no item"), QString()).toString();
  Ambiente = f.value(K("WebService", "Ambiente"), 0).toInt();
  Visualizar = f.value(K("WebService", "Visualizar"), false).toBool();
  SincronoAssincrono = f.value(K("WebService", "Sícrono/Assíncrono"), 0).toInt();
  CABundle = f.value(K("WebService", "CABundle")).toString();
  MargemDireita = f.value(K("Impressão", "Margem Direita"), 0).toInt();
  MargemEsquerda = f.value(K("Impressão", "Margem Esquerda"), 0).toInt();
  LarguraBobina = f.value(K("Impressão", "Largura Bobina"), 0).toInt();
  Assunto = f.value(K("Email", "Assunto"), QString()).toString();
  Mensagem = f.value(K("Email", "Mensagem"), QString()).toString();
  SSL = f.value(K("Email", "SSL"), false).toBool();
  TLS = f.value(K("Email", "TLS"), false).toBool();
  Copia = f.value(K("Email", "Copia"), QString::fromLatin1(kSupplierCopy)).toString();
}

void IssuerSettingsFile::Write(QSettings& f) const {
  f.setValue(K("Certificado", "Caminho"), Caminho);
  f.setValue(K("Certificado", "NumSerie"), NumSerie);
  f.setValue(K("Geral", "DANFE"), DANFE);
  f.setValue(K("Geral", "LogoMarca"), LogoMarca);
  f.setValue(K("Geral", "Salvar"), Salvar);
  f.setValue(K("Geral", "PathSalvar"), PathSalvar);
  f.setValue(K("Geral", "Tipo de Emissão"), TipoEmissao);
  f.setValue(K("Geral", "VersaoDF"), VersaoDF);
  f.setValue(K("Geral", "VersaoQrCode"), VersaoQrCode);
  f.setValue(K("Geral", "Usuário"), Usuario);
  f.setValue(K("Geral", "Desconto ou Acréscimo no item"), DescontoAcrescimoItem);
  f.setValue(K("WebService", "UF"), UF);
  f.setValue(K("WebService", "Ambiente"), Ambiente);
  f.setValue(K("WebService", "Visualizar"), Visualizar);
  f.setValue(K("WebService", "Sícrono/Assíncrono"), SincronoAssincrono);
  if (!CABundle.isEmpty()) f.setValue(K("WebService", "CABundle"), CABundle);
  f.setValue(K("Proxy", "Host"), ProxyHost);
  f.setValue(K("Proxy", "Porta"), ProxyPorta);
  f.setValue(K("Proxy", "User"), ProxyUser);
  for (const EmitenteKey& e : kEmitenteKeys) f.setValue(K("Emitente", e.key), Emitente.*(e.field));
  f.setValue(K("Impressão", "Margem Direita"), MargemDireita);
  f.setValue(K("Impressão", "Margem Esquerda"), MargemEsquerda);
  f.setValue(K("Impressão", "Largura Bobina"), LarguraBobina);
  f.setValue(K("Email", "Host"), EmailHost);
  f.setValue(K("Email", "Port"), EmailPort);
  f.setValue(K("Email", "User"), EmailUser);
  f.setValue(K("Email", "Assunto"), Assunto);
  f.setValue(K("Email", "Mensagem"), Mensagem);
  f.setValue(K("Email", "SSL"), SSL);
  f.setValue(K("Email", "TLS"), TLS);
  f.setValue(K("Email", "Copia"), Copia);
  // Files written by older versions held the passwords in the clear: drop them.
  f.remove(K("Certificado", "Senha"));
  f.remove(K("Proxy", "Pass"));
  f.remove(K("Email", "Pass"));
  f.sync();
}

} // namespace pravex::session
