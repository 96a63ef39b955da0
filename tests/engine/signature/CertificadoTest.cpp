// Loading the certificate from a PFX and the data it exposes.
#include "support/SignatureFixtures.h"

#include "engine/core/EDFeException.h"
#include "engine/ssl/DFeSSLLoaded.h"

#include <gtest/gtest.h>

namespace pravex {
namespace {

using teste::ConfigurarPfx;
using teste::Pki;

TEST(Certificado, DadosDoCertificadoDaEmpresa) {
  DFeSSL ssl;
  ConfigurarPfx(ssl, "empresa.pfx");
  const DadosCertificado& d = ssl.DadosCertificado();
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(d.RazaoSocial, "EMPRESA DEMO LTDA");
  EXPECT_EQ(d.CNPJ, "12345678000195");
  EXPECT_EQ(d.Certificadora, "AC PRAVEX TESTE");
  EXPECT_EQ(d.SubjectName.rfind("CN=EMPRESA DEMO LTDA:12345678000195, OU=", 0), 0u) << d.SubjectName;
  EXPECT_EQ(d.IssuerName, "CN=AC PRAVEX TESTE, O=PravexNFe Teste, C=BR");
  EXPECT_EQ(d.Tipo, TipoCertificado::tpcA1);
  EXPECT_EQ(d.ThumbPrint.size(), 40u);
  EXPECT_EQ(d.ThumbPrint.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_FALSE(d.NumeroSerie.empty());
  EXPECT_EQ(d.NumeroSerie.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(d.DataVenc.year, 2036);
  EXPECT_TRUE(d.DataInicioValidade.year == 2026 || d.DataInicioValidade.year == 2025);  // 2026-01-01Z, local time
  // DER64base is the PEM body of the certificate.
  std::string pem = teste::LerArquivo(Pki("empresa.pem")), corpo;
  for (const char c : pem.substr(pem.find('\n') + 1, pem.find("-----END") - pem.find('\n') - 1))
    if (c != '\n') corpo += c;
  EXPECT_EQ(d.DER64base, corpo);
  // The accessors for the transport.
  const DFeSSL::Loaded& l = ssl.CertificadoCarregado();
  EXPECT_NE(l.cert, nullptr);
  EXPECT_NE(l.key, nullptr);
  ASSERT_NE(l.chain, nullptr);
  EXPECT_EQ(sk_X509_num(l.chain), 1);
}

TEST(Certificado, DocumentoDoTitularPeloCNOuPeloSubjectAltName) {
  struct Caso { const char* pfx; const char* cnpj; const char* razao; };
  for (const Caso& c : {Caso{"filial.pfx", "12345678000276", "EMPRESA DEMO LTDA FILIAL"},
                        Caso{"pessoa-fisica.pfx", "52998224725", "FULANO DE TAL"},
                        Caso{"empresa-san.pfx", "12345678000195", "EMPRESA DEMO LTDA"}}) {
    DFeSSL ssl;
    ConfigurarPfx(ssl, c.pfx);
    EXPECT_EQ(ssl.CertCNPJ(), c.cnpj) << c.pfx;
    EXPECT_EQ(ssl.CertRazaoSocial(), c.razao) << c.pfx;
  }
}

TEST(Certificado, CarregaDosBytesDoPfx) {
  DFeSSL ssl;
  ssl.SSLCryptLib = SSLCryptLib::cryWinCrypt;  // the Windows preset runs on the OpenSSL back-end
  ssl.setDadosPFX(teste::LerArquivo(Pki("empresa.pfx")));
  ssl.setSenha(teste::SenhaPfx());
  EXPECT_EQ(ssl.CertCNPJ(), "12345678000195");
}

TEST(Certificado, MensagensDeFalha) {
  struct Caso { std::string descricao; std::function<void(DFeSSL&)> preparar; std::string mensagem; };
  const std::vector<Caso> casos = {
      {"senha errada", [](DFeSSL& s) { teste::ConfigurarPfx(s, "empresa.pfx"); s.setSenha("errada"); },
       "PFXDataToCertContextWinApi: Senha informada está errada"},
      {"bytes que não são PFX", [](DFeSSL& s) { teste::ConfigurarPfx(s, "empresa.pfx"); s.setDadosPFX("não é um pfx"); },
       "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"},
      {"sem origem", [](DFeSSL& s) { s.SSLCryptLib = SSLCryptLib::cryOpenSSL; },
       "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"},
      {"capicom", [](DFeSSL& s) { teste::ConfigurarPfx(s, "empresa.pfx"); s.SSLCryptLib = SSLCryptLib::cryCapicom; },
       "Suporte a libCapicom foi desativado por compilação"},
      {"arquivo inexistente", [](DFeSSL& s) { teste::ConfigurarPfx(s, "nao-existe.pfx"); },
       "Arquivo: " + Pki("nao-existe.pfx") + " não encontrado"},
  };
  for (const Caso& c : casos) {
    DFeSSL ssl;
    c.preparar(ssl);
    try {
      ssl.CarregarCertificado();
      ADD_FAILURE() << c.descricao << ": carregou";
    } catch (const EDFeException& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem) << c.descricao;
    }
    EXPECT_FALSE(ssl.CertificadoLido()) << c.descricao;
  }
}

TEST(Certificado, TrocaDeOrigemOuSenhaDescarregaEOrigensSeExcluem) {
  DFeSSL ssl;
  ConfigurarPfx(ssl, "empresa.pfx");
  ssl.CarregarCertificado();
  ssl.setSenha(teste::SenhaPfx());  // the same value changes nothing
  EXPECT_TRUE(ssl.CertificadoLido());
  ssl.setSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());

  ssl.setSenha(teste::SenhaPfx());
  ssl.CarregarCertificado();
  ssl.setArquivoPFX(Pki("filial.pfx"));
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertCNPJ(), "12345678000276");  // loads on demand

  ssl.setNumeroSerie(" ab cd ");
  EXPECT_EQ(ssl.NumeroSerie(), "ABCD");
  EXPECT_TRUE(ssl.ArquivoPFX().empty());
  EXPECT_FALSE(ssl.CertificadoLido());
  ssl.setDadosPFX("x");
  EXPECT_TRUE(ssl.NumeroSerie().empty());
  ssl.setArquivoPFX(Pki("empresa.pfx"));
  EXPECT_TRUE(ssl.DadosPFX().empty());
}

TEST(Certificado, ValidadeExpirada) {
  DFeSSL ssl;
  ConfigurarPfx(ssl, "empresa-expirado.pfx");
  EXPECT_LE(ssl.CertDataVenc().year, 2021);
  try {
    ssl.ChecarValidadeCertificado();
    ADD_FAILURE() << "aceitou certificado vencido";
  } catch (const EDFeException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Data de Validade do Certificado já expirou: ", 0), 0u) << e.what();
  }
  DFeSSL valido;
  ConfigurarPfx(valido, "empresa.pfx");
  EXPECT_NO_THROW(valido.ChecarValidadeCertificado());
}

} // namespace
} // namespace pravex
