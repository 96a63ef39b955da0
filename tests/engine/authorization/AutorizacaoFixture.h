#pragma once
// An engine set up as the program sets it (test PKI's empresa.pfx, homologation in SP), its files
// in a temporary folder, and the stand-in of the tax authority when a test starts it.
#include "engine/NFeEngine.h"
#include "support/NFeFixture.h"
#include "support/SefazSim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace pravex::teste {

inline std::string LerArquivo(const std::filesystem::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class AutorizacaoFixture : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::filesystem::temp_directory_path() /
            ("autorizacao-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    auto& conf = engine.Configuracoes();
    conf.setPastaBase(pasta.string());
    conf.Arquivos().setPathSalvar((pasta / "Docs").string());
    conf.Arquivos().setPathSchemas(PRAVEX_SCHEMAS_DIR);
    conf.Arquivos().PathNFe = (pasta / "NFe").string();
    conf.Geral().setSSLCryptLib(SSLCryptLib::cryOpenSSL);
    conf.Geral().setSSLHttpLib(SSLHttpLib::httpWinHttp);
    conf.Geral().setSSLXmlSignLib(SSLXmlSignLib::xsLibXml2);
    conf.Certificados().setArquivoPFX(test::PkiFile("empresa.pfx"));
    conf.Certificados().setSenha(test::PfxPassword());
    engine.SSL.CABundle = test::PkiFile("ca.pem");
    conf.WebServices().setUF("SP");
    conf.WebServices().Ambiente = taHomologacao;
    conf.WebServices().AguardarConsultaRet = 2500;
    conf.WebServices().setIntervaloTentativas(1500);
    engine.Aguardar = [this](int ms) { esperas.push_back(ms); };
    engine.OnGerarLog = [this](const std::string& m, bool&) { log.push_back(m); };
  }
  void TearDown() override { std::filesystem::remove_all(pasta); }

  void IniciarSimulador(const std::vector<std::string>& cenarios = {}) {
    simulador = std::make_unique<test::SefazSim>(cenarios);
    engine.Configuracoes().Arquivos().setIniServicos(simulador->WriteTable(pasta.string()));
  }

  // A complete and consistent note of the certificate's company, number `nNF`.
  NotaFiscal& NovaNota(int nNF, int modelo = 55) {
    NotaFiscal& nota = engine.NotasFiscais().Add();
    nota.NFe = notaConsistente(modelo);
    nota.NFe.emit.CNPJCPF = "12345678000195";
    nota.NFe.ide.nNF = nNF;
    nota.NFe.ide.mod = modelo;
    return nota;
  }

  // How many requests of a client went out (each cycle logs "Inicio " + the client's name).
  int Requisicoes(const std::string& cliente) const {
    int n = 0;
    for (const std::string& linha : log) n += linha == "Inicio " + cliente;
    return n;
  }

  std::string Falha(const std::function<void()>& f) {
    try {
      f();
    } catch (const EDFeException& e) {
      return e.what();
    }
    return "sem falha";
  }

  std::filesystem::path pasta;
  NFeEngine engine;
  std::vector<int> esperas;
  std::vector<std::string> log;
  std::unique_ptr<test::SefazSim> simulador;
};

} // namespace pravex::teste
