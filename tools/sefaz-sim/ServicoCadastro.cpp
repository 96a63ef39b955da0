// ConsCad → retConsCad: 111 for one registration found, 112 for several, 259 for an unknown taxpayer.
#include "Servicos.h"

#include "engine/webservices/UFs.h"
#include "engine/xml/SafeXml.h"

#include <vector>

namespace pravex::sim {
namespace {

// Every field is plain text; tag leaves empty ones out of the answer.
struct Contribuinte {
  std::string CNPJ, CPF, IE, UF, xNome, xFant, CNAE, xLgr, nro, xBairro, cMun, xMun, CEP;
};

// The taxpayers the stand-in knows: the test company (one registration) and another company with two.
const std::vector<Contribuinte> kContribuintes = {
    {"12345678000195", "", "111222333444", "SP", "EMPRESA DEMO LTDA", "DEMO", "4751201", "RUA DAS FLORES", "100",
     "CENTRO", "3550308", "SAO PAULO", "01001000"},
    {"98765432000198", "", "222333444555", "SP", "OUTRA EMPRESA SA", "OUTRA", "4711302", "AVENIDA PAULISTA", "1000",
     "BELA VISTA", "3550308", "SAO PAULO", "01310100"},
    {"98765432000198", "", "333444555666", "SP", "OUTRA EMPRESA SA", "OUTRA LOJA 2", "4711302", "RUA AUGUSTA", "50",
     "CONSOLACAO", "3550308", "SAO PAULO", "01305000"},
};

// Empty values produce no element, so the companies' empty CPF never appears.
std::string tag(const std::string& nome, const std::string& valor) {
  return valor.empty() ? std::string() : "<" + nome + ">" + valor + "</" + nome + ">";
}

} // namespace

Servico ServicoCadastro() {
  return {"ConsCad", "consCad", "CadConsultaCadastro4", [](const Pedido& p) {
            const xmlNode* inf = xml::child(p.mensagem, "infCons");
            const std::string uf = xml::content(xml::child(inf, "UF"));
            const std::string ie = xml::content(xml::child(inf, "IE"));
            const std::string cnpj = xml::content(xml::child(inf, "CNPJ"));
            const std::string cpf = xml::content(xml::child(inf, "CPF"));
            std::string cadastros;
            int achados = 0;
            for (const auto& c : kContribuintes) {
              // Any identifier given in the query may match, and empty ones are ignored. The state
              // must match too. CNPJ 98765432000198 with UF "SP" finds two entries and answers
              // 112.
              const bool igual = (!ie.empty() && c.IE == ie) || (!cnpj.empty() && c.CNPJ == cnpj) ||
                                 (!cpf.empty() && c.CPF == cpf);
              if (!igual || c.UF != uf) continue;
              ++achados;
              cadastros += "<infCad>" + tag("IE", c.IE) + tag("CNPJ", c.CNPJ) + tag("CPF", c.CPF) + tag("UF", c.UF) +
                           "<cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>" +
                           tag("xNome", c.xNome) + tag("xFant", c.xFant) + "<xRegApur>NORMAL - REGIME PERIODICO DE APURACAO</xRegApur>" +
                           tag("CNAE", c.CNAE) + "<dIniAtiv>2010-03-15</dIniAtiv><dUltSit>2010-03-15</dUltSit>" +
                           "<ender>" + tag("xLgr", c.xLgr) + tag("nro", c.nro) + tag("xBairro", c.xBairro) +
                           tag("cMun", c.cMun) + tag("xMun", c.xMun) + tag("CEP", c.CEP) + "</ender></infCad>";
            }
            // Zero matches give 259, one gives 111, and more give 112.
            std::string cStat = achados == 0 ? "259" : achados == 1 ? "111" : "112";
            std::string xMotivo = achados == 0 ? "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF"
                                  : achados == 1 ? "Consulta cadastro com uma ocorrencia"
                                                 : "Consulta cadastro com mais de uma ocorrencia";
            // The search above runs anyway; a schema failure then replaces its result with 215 and
            // drops the found entries.
            if (!p.erroSchema.empty()) {
              cStat = "215";
              xMotivo = "Rejeicao: Falha no schema XML";
              cadastros.clear();
            }
            // When the conversion gives 0, the answer carries UF "SU" and cUF 35 instead of the
            // query's values.
            const int cUF = webservices::UFtoCUF(uf);
            return "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                   "<verAplic>SEFAZ-SIM-1.0</verAplic><cStat>" + cStat + "</cStat><xMotivo>" + xMotivo +
                   "</xMotivo><UF>" + (cUF ? uf : std::string("SU")) + "</UF>" + tag("IE", ie) + tag("CNPJ", cnpj) +
                   tag("CPF", cpf) + "<dhCons>" + AgoraBrasilia() + "</dhCons><cUF>" +
                   std::to_string(cUF ? cUF : 35) + "</cUF>" + cadastros + "</infCons></retConsCad>";
          }};
}

} // namespace pravex::sim
