// inutNFe → retInutNFe: voiding of a range of numbers. Checked like a note (signature, issuer against
// the client certificate); a year ahead of the current one is refused (453), a range holding a number
// already used by a note (241) or overlapping another voided range (256); the same range again gets
// 563 with the original answer's protocol. A granted range (102) is remembered.
#include "Servicos.h"

#include "engine/signature/DFeXmlSignLibXml2.h"
#include "engine/webservices/RespostaXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "engine/xml/SafeXml.h"

#include <ctime>

namespace pravex::sim {
namespace {

// Namespace of the retInutNFe answer, which is also what gets stored for a granted range.
const std::string kNFe = "http://www.portalfiscal.inf.br/nfe";

using webservices::Inteiro;
using webservices::Texto;

// nProt is set only for 563, taken from the stored answer of the matching range, so the repeat
// carries the first voiding's protocol.
struct Avaliacao {
  int cStat = 0;
  std::string xMotivo;
  std::string nProt;  // of the original voiding, for 563
};

// tm_year counts from 1900, so % 100 leaves the last two digits of the current UTC year, which is
// compared with the request's ano.
int AnoAtual() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm.tm_year % 100;
}

// Same extraction as for the first nProt of a stored answer, and empty if either tag is missing.
std::string ProtocoloDe(const std::string& retInutNFe) {
  const auto inicio = retInutNFe.find("<nProt>");
  const auto fim = retInutNFe.find("</nProt>");
  return inicio == std::string::npos || fim == std::string::npos ? std::string()
                                                                 : retInutNFe.substr(inicio + 7, fim - inicio - 7);
}

// The first failing check decides, in this order: schema, signature, certificate, year, order of
// the range, stored ranges, then used numbers.
Avaliacao Avaliar(const Autorizacoes& estado, const Pedido& p, const xmlNode* inf, const std::string& faixa) {
  const std::string cnpj = Texto(inf, "CNPJ");
  const int inicio = Inteiro(inf, "nNFIni"), fim = Inteiro(inf, "nNFFin");
  std::string motivo;
  if (!p.erroSchema.empty()) return {215, "Rejeicao: Falha no schema XML", {}};
  // The signature is verified over the raw text of the first inutNFe element cut from the body.
  const std::vector<std::string> pedido = webservices::RecortarElementos(p.corpo, "inutNFe");
  if (pedido.empty() || !assinatura::VerificarAssinaturaXml(pedido.front(), motivo, "infInut"))
    return {297, "Rejeicao: Assinatura difere do calculado", {}};
  // Only the CNPJ base, the first 8 characters, must match the client certificate, and a
  // certificate without one is always refused.
  if (p.cnpjCliente.size() < 8 || cnpj.compare(0, 8, p.cnpjCliente, 0, 8) != 0)
    return {213, "Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital", {}};
  if (Inteiro(inf, "ano") > AnoAtual()) return {453, "Rejeicao: Ano de inutilizacao nao pode ser superior ao Ano atual", {}};
  if (inicio > fim) return {243, "Rejeicao: Numero final menor que o numero inicial da faixa", {}};
  // Ranges are kept per CNPJ, model and series. Each stored range is tested in turn, exact match
  // first, so a repeat gets 563 rather than 256. Bounds are inclusive: a stored 10–20 and a
  // request for 20–30 overlap at 20.
  for (const Inutilizacao& i : estado.Inutilizacoes(faixa)) {
    if (i.inicio == inicio && i.fim == fim)
      return {563, "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao", ProtocoloDe(i.retInutNFe)};
    if (i.inicio <= fim && inicio <= i.fim)
      return {256, "Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ", {}};
  }
  // At most 1000 numbers from nNFIni are looked up; for 1–5000 only 1–1000 are checked against
  // used notes.
  for (int n = inicio; n <= fim && n - inicio < 1000; ++n)
    if (estado.ChavePorNumero(faixa + "-" + std::to_string(n)))
      return {241, "Rejeicao: Um numero da faixa ja foi utilizado", {}};
  return {102, "Inutilizacao de numero homologado", {}};
}

} // namespace

Servico ServicoInutilizacao(Autorizacoes& estado) {
  return {"inutNFe", "inutNFe", "NFeInutilizacao4", [&estado](const Pedido& p) {
            const xmlNode* inf = xml::child(p.mensagem, "infInut");
            const std::string tpAmb = Texto(inf, "tpAmb") == "1" ? "1" : "2";
            // A missing or non-positive cUF is answered as 35, and protocols are numbered under
            // it.
            const int cUF = Inteiro(inf, "cUF") > 0 ? Inteiro(inf, "cUF") : 35;
            // The stand-in keeps note numbers as written in the notes: series and number without zeros.
            const std::string faixa = Texto(inf, "CNPJ") + "-" + std::to_string(Inteiro(inf, "mod")) + "-" +
                                      std::to_string(Inteiro(inf, "serie"));
            const Avaliacao a = Avaliar(estado, p, inf, faixa);
            // Only a granted range draws a new protocol. A 563 reuses the earlier one, and every
            // other status goes without.
            const std::string nProt = a.cStat == 102 ? estado.NovoProtocolo(cUF) : a.nProt;
            const std::string resposta =
                "<retInutNFe xmlns=\"" + kNFe + "\" versao=\"4.00\"><infInut" +
                (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") + "><tpAmb>" + tpAmb +
                "</tpAmb><verAplic>SEFAZ-SIM-1.0</verAplic><cStat>" + std::to_string(a.cStat) + "</cStat><xMotivo>" +
                a.xMotivo + "</xMotivo><cUF>" + std::to_string(cUF) + "</cUF><ano>" + Texto(inf, "ano") +
                "</ano><CNPJ>" + Texto(inf, "CNPJ") + "</CNPJ><mod>" + Texto(inf, "mod") + "</mod><serie>" +
                Texto(inf, "serie") + "</serie><nNFIni>" + Texto(inf, "nNFIni") + "</nNFIni><nNFFin>" +
                Texto(inf, "nNFFin") + "</nNFFin><dhRecbto>" + AgoraNaUF(cUF) + "</dhRecbto>" +
                (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "</infInut></retInutNFe>";
            // The full answer is kept so that a later identical request can return its protocol
            // with 563.
            if (a.cStat == 102)
              estado.RegistrarInutilizacao({faixa, Inteiro(inf, "nNFIni"), Inteiro(inf, "nNFFin"), resposta});
            return resposta;
          }};
}

} // namespace pravex::sim
