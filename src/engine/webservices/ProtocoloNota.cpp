/*
 * Matches authority protocols to the bound documents by access key, copies them into each
 * document's procNFe and saves the result. AnexarProtocolo runs the steps in order: locate,
 * optionally check the digest, copy, rebuild as nfeProc when confirmed, then save.
 */
#include "engine/webservices/ProtocoloNota.h"

#include "engine/NFeEngine.h"
#include "engine/core/DocumentoFiscal.h"
#include "engine/core/EDFeException.h"
#include "engine/documents/NotasFiscais.h"
#include "engine/webservices/CodigosStatus.h"
#include "engine/webservices/IniText.h"
#include "engine/webservices/ProcNFeXml.h"

#include <filesystem>

namespace pravex::webservices {

NotaFiscal* LocalizarNota(NotasFiscais* notas, const std::string& chave) {
  if (!notas) return nullptr;
  // Only the digits of the key are compared with NumID, so a key with a prefix or separators still
  // matches; the first matching document wins.
  const std::string digitos = SomenteNumeros(chave);
  for (int i = 0; i < notas->Count(); ++i)
    if (notas->Items(i).NumID() == digitos) return &notas->Items(i);
  return nullptr;
}

void CopiarProtocolo(const ProtNFe& p, pravex::ProcNFe& d) {
  d.tpAmb = p.tpAmb;
  d.verAplic = p.verAplic;
  d.chNFe = p.chNFe;
  d.dhRecbto = p.dhRecbto;
  d.nProt = p.nProt;
  d.digVal = p.digVal;
  d.cStat = p.cStat;
  d.xMotivo = p.xMotivo;
  d.cMsg = p.cMsg;
  d.xMsg = p.xMsg;
}

void LimparProtocolo(pravex::ProcNFe& d) {
  // The environment survives the reset; every other protocol field returns to its default.
  const TpAmb ambiente = d.tpAmb;
  d = pravex::ProcNFe{};
  d.tpAmb = ambiente;
}

void VerificarDigest(const NotaFiscal& nota, const std::string& digVal, bool semCaixa) {
  const std::string& digest = nota.NFe.signature.DigestValue;
  // An empty digVal is not checked; letter case is ignored only when semCaixa is set.
  if (digVal.empty() || digVal == digest || (semCaixa && EqualsNoCase(digVal, digest))) return;
  throw EDFeException("DigestValue do documento " + nota.NumID() + " não confere.");
}

NotaFiscal* AnexarProtocolo(NotasFiscais* notas, const ProtNFe& protocolo, bool validarDigest,
                            const std::string& versao) {
  NotaFiscal* nota = LocalizarNota(notas, protocolo.chNFe);
  if (!nota) return nullptr;
  // A mismatch throws before anything is copied, leaving the document's protocol unchanged.
  if (validarDigest) VerificarDigest(*nota, protocolo.digVal);
  CopiarProtocolo(protocolo, nota->NFe.procNFe);
  // Only a confirmed status replaces the document's XML with nfeProc; a rejection is still copied
  // into procNFe and saved.
  if (CstatConfirmada(protocolo.cStat)) {
    // The signed XML is preferred; GerarXMLProcNFe throws if the chosen text holds no NFe element.
    const std::string& assinado = nota->XMLAssinado().empty() ? nota->XMLOriginal() : nota->XMLAssinado();
    nota->setXMLOriginal(GerarXMLProcNFe(assinado, protocolo.XML, versao));
  }
  SalvarNotaProtocolada(*nota);
  return nota;
}

void SalvarNotaProtocolada(NotaFiscal& nota) {
  const auto& arquivos = nota.Engine().Configuracoes().Arquivos();
  // Nothing is written when saving is off, or when only processed documents are kept and this one
  // is not confirmed.
  if (!arquivos.Salvar || (arquivos.SalvarApenasNFeProcessadas && !nota.Confirmada())) return;
  std::error_code ec;
  const std::string anterior = nota.NomeArq;
  // An existing file under the previous name is overwritten with the current XML.
  if (!anterior.empty() && std::filesystem::is_regular_file(anterior, ec))
    nota.Engine().Gravar(anterior, nota.XMLOriginal());
  // When the computed full name differs from the previous one, GravarXML writes the document as
  // well.
  if (nota.CalcularNomeArquivoCompleto() != anterior) nota.GravarXML();
}

} // namespace pravex::webservices
