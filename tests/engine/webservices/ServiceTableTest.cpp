/*
 * Tests ServiceTable, which loads an INI-like text of sections named model_UF_environment and
 * answers a service's URL, version, namespace and SOAP action. The built-in resource is checked
 * against the source data file and against the published address list. Small inline tables then
 * exercise Usar delegation, version choice, the WSDL and SoapAction sections, and the exact error
 * texts. Each table is loaded under the name NFeServicos, which every error message quotes.
 */
#include "engine/core/EDFeException.h"
#include "engine/webservices/NFeServicosResource.h"
#include "engine/webservices/ServiceTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace pravex;
using namespace pravex::webservices;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ServiceTable table(const std::string& text) {
  ServiceTable t;
  t.Carregar(text, "NFeServicos");
  return t;
}

// Asks for NfeStatusServico in production at the given version and returns the exception text, or
// "no error".
std::string errorOf(const ServiceTable& t, const std::string& model, const std::string& uf, double versao = 4.00) {
  try {
    t.LerServicoDeParams(model, uf, taProducao, "NfeStatusServico", versao);
  } catch (const EDFeException& e) {
    return e.what();
  }
  return "no error";
}

} // namespace

TEST(ServiceTable, BuiltInCopyIsTheGeneratedFile) {
  EXPECT_EQ(std::string(NFeServicosResource()), readFile(std::string(PRAVEX_SOURCE_DIR) + "/data/NFeServicos.ini"));
}

// Every address the authorities publish is reached through the built-in table, with the name and
// version the clients ask for.
TEST(ServiceTable, EveryPublishedAddressResolves) {
  // Maps each service named in the TSV to the name and version the clients ask the table for.
  const std::map<std::string, std::pair<std::string, double>> asked = {
      {"NFeStatusServico", {"NfeStatusServico", 4.00}},         {"NFeAutorizacao", {"NfeAutorizacao", 4.00}},
      {"NFeRetAutorizacao", {"NfeRetAutorizacao", 4.00}},       {"NFeConsultaProtocolo", {"NfeConsultaProtocolo", 4.00}},
      {"NFeInutilizacao", {"NfeInutilizacao", 4.00}},           {"NFeRecepcaoEvento", {"RecepcaoEvento", 1.00}},
      {"NFeConsultaCadastro", {"NfeConsultaCadastro", 4.00}},   {"NFeConsultaQR", {"URL-QRCode", 2.00}},
      {"urlChave", {"URL-ConsultaNFCe", 2.00}},                 {"CscNFCe", {"CscNFCe", 0}},
      {"RecepcaoEPEC", {"RecepcaoEPEC", 0}},                    {"EPECStatusServico", {"EPECStatusServico", 0}}};
  const ServiceTable t = table(std::string(NFeServicosResource()));
  std::istringstream tsv(readFile(std::string(PRAVEX_SOURCE_DIR) + "/data/sefaz-webservices.tsv"));
  std::string line;
  int checked = 0;
  while (std::getline(tsv, line)) {
    // Skips blanks, comments and the header row; rows with no URL are not checked.
    if (line.empty() || line[0] == '#' || line.rfind("model\t", 0) == 0) continue;
    std::istringstream f(line);
    std::string model, place, env, service, url;
    std::getline(f, model, '\t');
    std::getline(f, place, '\t');
    std::getline(f, env, '\t');
    std::getline(f, service, '\t');
    std::getline(f, url, '\t');
    if (url.empty()) continue;
    // The assertion stops the test at the first service the map lacks, so a new service in the TSV
    // needs an entry here.
    ASSERT_TRUE(asked.count(service)) << service;
    const auto& [name, version] = asked.at(service);
    SCOPED_TRACE(line);
    // Environment "P" is production and any other value homologação.
    EXPECT_EQ(t.LerURLDeParams(model, place, env == "P" ? taProducao : taHomologacao, name, version), url);
    ++checked;
  }
  // More than 800 rows must be checked, so an empty or cut-short TSV fails.
  EXPECT_GT(checked, 800);
}

// For all 27 states, both models and both environments, the five main services must give https
// addresses and RecepcaoEvento 1.00 must give some address. The shared SVC-AN and SVC-RS sections
// must have NfeAutorizacao.
TEST(ServiceTable, EveryStateModelAndEnvironmentHasTheMainServices) {
  const ServiceTable t = table(std::string(NFeServicosResource()));
  const char* states[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  for (const char* uf : states)
    for (const char* model : {"NFe", "NFCe"})
      for (TpAmb amb : {taProducao, taHomologacao}) {
        SCOPED_TRACE(std::string(model) + " " + uf);
        for (const char* s : {"NfeStatusServico", "NfeAutorizacao", "NfeRetAutorizacao", "NfeConsultaProtocolo",
                              "NfeInutilizacao"})
          EXPECT_EQ(t.LerURLDeParams(model, uf, amb, s, 4.00).rfind("https://", 0), 0u) << s;
        EXPECT_FALSE(t.LerURLDeParams(model, uf, amb, "RecepcaoEvento", 1.00).empty());
      }
  for (const char* shared : {"SVC-AN", "SVC-RS"})
    for (TpAmb amb : {taProducao, taHomologacao})
      EXPECT_FALSE(t.LerURLDeParams("NFe", shared, amb, "NfeAutorizacao", 4.00).empty()) << shared;
}

// Usar sends a section to another one for the services it lacks, while its own keys still win:
// URL-QRCode stays AC's. The service name matches regardless of case.
TEST(ServiceTable, UsarDelegatesEveryServiceTheSectionLacks) {
  const ServiceTable t = table("[NFe_AC_P]\nUsar=NFe_SVRS_P\nURL-QRCode=http://ac/qr\n"
                               "[NFe_SVRS_P]\nNfeStatusServico_4.00=https://svrs/status\n"
                               "NfeAutorizacao_4.00=https://svrs/aut\n");
  EXPECT_EQ(t.LerURLDeParams("NFe", "AC", taProducao, "NfeStatusServico", 4.00), "https://svrs/status");
  EXPECT_EQ(t.LerURLDeParams("NFe", "AC", taProducao, "nfeautorizacao", 4.00), "https://svrs/aut");
  EXPECT_EQ(t.LerURLDeParams("NFe", "AC", taProducao, "URL-QRCode", 2.00), "http://ac/qr");
}

TEST(ServiceTable, VersionIsTheHighestNotAboveTheOneAsked) {
  const ServiceTable both = table("[NFe_SP_P]\nNfeStatusServico_3.10=https://old\nNfeStatusServico_4.00=https://new\n");
  auto s = both.LerServicoDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00);
  EXPECT_EQ(s.URL, "https://new");
  EXPECT_DOUBLE_EQ(s.Versao, 4.00);
  s = both.LerServicoDeParams("NFe", "SP", taProducao, "NfeStatusServico", 3.10);
  EXPECT_EQ(s.URL, "https://old");
  EXPECT_DOUBLE_EQ(s.Versao, 3.10);

  const ServiceTable old = table("[NFe_SP_P]\nNfeStatusServico_3.10=https://old\n");
  s = old.LerServicoDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00);
  EXPECT_EQ(s.URL, "https://old");
  EXPECT_DOUBLE_EQ(s.Versao, 3.10);

  const ServiceTable bare = table("[NFe_SP_P]\nNfeStatusServico_4.00=\nNfeStatusServico=https://bare\n");
  s = bare.LerServicoDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00);
  EXPECT_EQ(s.URL, "https://bare");
  EXPECT_DOUBLE_EQ(s.Versao, 0);
}

// WSDL and SoapAction name other sections, whose keys for the same service give the namespace and
// the SOAP action.
TEST(ServiceTable, NamespaceAndActionFromTheNamedSections) {
  const ServiceTable t = table("[NFe_BA_P]\nNfeStatusServico_4.00=https://ba\nWSDL=SOAP_V4_BA\nSoapAction=SOAP_V4_BA_A\n"
                               "[SOAP_V4_BA]\nNfeStatusServico_4.00=http://ns/ba\n"
                               "[SOAP_V4_BA_A]\nNfeStatusServico_4.00=*\n");
  const auto s = t.LerServicoDeParams("NFe", "BA", taProducao, "NfeStatusServico", 4.00);
  EXPECT_EQ(s.NameSpace, "http://ns/ba");
  EXPECT_EQ(s.SoapAction, "*");
}

// A Usar loop names the section the lookup started from. A missing target section, or a state with
// no section at all, is named in the message. A missing service names the section searched, and an
// empty model or UF is refused with its own message.
TEST(ServiceTable, FailuresNameSectionServiceAndResourceInQuotes) {
  const ServiceTable circular = table("[NFe_XA_P]\nUsar=NFe_XB_P\n[NFe_XB_P]\nUsar=NFe_XA_P\n");
  EXPECT_EQ(errorOf(circular, "NFe", "XA"),
            "Redirecionamento circular detectado: Sessão \"NFe_XA_P\" no arquivo \"NFeServicos\"");
  const ServiceTable missing = table("[NFe_SP_P]\nUsar=NFe_ZZ_P\n");
  EXPECT_EQ(errorOf(missing, "NFe", "SP"), "Sessão \"NFe_ZZ_P\", não encontrada no arquivo \"NFeServicos\"");
  EXPECT_EQ(errorOf(missing, "NFe", "RJ"), "Sessão \"NFe_RJ_P\", não encontrada no arquivo \"NFeServicos\"");
  const ServiceTable none = table("[NFe_SP_P]\nNfeAutorizacao_4.00=https://x\n");
  EXPECT_EQ(errorOf(none, "NFe", "SP"),
            "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_SP_P\" no arquivo \"NFeServicos\"");
  EXPECT_EQ(errorOf(none, "", "SP"), "ModeloDFe não pode ser vazio");
  EXPECT_EQ(errorOf(none, "NFe", ""), "UF não pode ser vazia");
}
