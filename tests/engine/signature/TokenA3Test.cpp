// A3 certificates on a real PKCS#11 token (SoftHSM2): listing, signing on the token with a key that
// cannot be read out, the PIN, and the ways a token source fails.
#include "support/NFeExemplo.h"
#include "support/SignatureFixtures.h"
#include "support/SoftHsmToken.h"

#include "engine/core/EDFeException.h"
#include "engine/ssl/DFeSSL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sys/wait.h>

namespace pravex {
namespace {

using teste::SoftHsmToken;

class TokenA3Test : public ::testing::Test {
protected:
  void SetUp() override {
    SoftHsmToken::Compartilhado();
    ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
    ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
    ssl.PastaCertificados = tmp / "store";
    ssl.setModuloPKCS11(SoftHsmToken::Modulo());
  }
  std::string FalhaAoCarregar() {
    try {
      ssl.CarregarCertificado();
    } catch (const EDFeException& e) {
      return e.what();
    }
    return "carregou";
  }
  teste::PastaTemporaria tmp;
  DFeSSL ssl;
};

TEST_F(TokenA3Test, ListaOsCertificadosDosTokensComoA3) {
  const auto lista = DFeSSL::ListarCertificadosToken(SoftHsmToken::Modulo());
  ASSERT_EQ(lista.size(), 2u);
  const DadosCertificado& d = lista[0].Token == "Empresa A3" ? lista[0] : lista[1];
  EXPECT_EQ(d.Tipo, TipoCertificado::tpcA3);
  EXPECT_EQ(d.NumeroSerie, SoftHsmToken::Serie());
  EXPECT_EQ(d.CNPJ, "12345678000195");
  EXPECT_EQ(d.RazaoSocial, "EMPRESA DEMO LTDA");
  EXPECT_EQ(d.DataVenc.year, 2036);
  // The URI the listing gives names the same certificate.
  ssl.setURIPKCS11(d.URIPKCS11);
  ssl.setSenha(SoftHsmToken::Pin());
  EXPECT_EQ(ssl.CertNumeroSerie(), d.NumeroSerie);
  EXPECT_EQ(ssl.DadosCertificado().Token, "Empresa A3");

  // The picker's list: the store's certificates and then the tokens'.
  ssl.ImportarCertificadoStore(teste::LerArquivo(teste::Pki("outra-empresa.pfx")), teste::SenhaPfx());
  ssl.LerCertificadosStore();
  ASSERT_EQ(ssl.ListaCertificados.size(), 3u);
  EXPECT_EQ(ssl.ListaCertificados[0].Tipo, TipoCertificado::tpcA1);
  EXPECT_EQ(ssl.ListaCertificados[1].Tipo, TipoCertificado::tpcA3);
}

#ifdef PRAVEX_XMLSEC1
// The signature made on the token, checked by xmlsec1 against the test CA, by URI or by serial number.
TEST_F(TokenA3Test, AssinaNoTokenEOXmlsec1Confere) {
  struct Caso {
    std::string uri, serie;
    SSLDgst dgst;
  };
  for (const Caso& c : {Caso{SoftHsmToken::Uri(), "", SSLDgst::dgstSHA1},
                        Caso{"pkcs11:token=Empresa%20A3;id=%01;type=cert", "", SSLDgst::dgstSHA256},
                        Caso{"", "10 01", SSLDgst::dgstSHA1}}) {
    if (!c.uri.empty()) ssl.setURIPKCS11(c.uri);
    else ssl.setNumeroSerie(c.serie);
    ssl.setSenha(SoftHsmToken::Pin());
    ssl.SSLDgst = c.dgst;
    const std::string assinado = ssl.Assinar(teste::NFeExemplo(50), "NFe", "infNFe");
    EXPECT_EQ(ssl.CertTipo(), TipoCertificado::tpcA3) << c.uri << c.serie;
    const std::string arquivo = tmp / "assinada.xml";
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << assinado;
    const std::string cmd = std::string(PRAVEX_XMLSEC1) + " --verify --trusted-pem " + teste::Pki("ca.pem") +
                            " --id-attr:Id infNFe " + arquivo + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << c.uri << c.serie;
  }
}
#endif

// The failures of a token source, each with what the operator reads.
TEST_F(TokenA3Test, FalhasDaOrigemToken) {
  struct Caso {
    std::string modulo, uri, mensagem;
  };
  const std::string semObjeto = "pkcs11:token=Empresa%20A3;object=nenhum";
  for (const Caso& c :
       {Caso{"/nao/existe/libtoken.so", SoftHsmToken::Uri(), "Módulo PKCS#11 não encontrado: /nao/existe/libtoken.so"},
        Caso{SoftHsmToken::Modulo(), semObjeto, "Certificado URI: \"" + semObjeto + "\", não encontrado!"},
        Caso{SoftHsmToken::Modulo(), "token=Empresa%20A3", "URI PKCS#11 inválida: token=Empresa%20A3"},
        Caso{SoftHsmToken::Modulo(), "pkcs11:token=Empresa%2", "URI PKCS#11 inválida: pkcs11:token=Empresa%2"},
        Caso{"", SoftHsmToken::Uri(), "Módulo PKCS#11 não especificado para o Certificado " + SoftHsmToken::Uri()}}) {
    ssl.setModuloPKCS11(c.modulo);
    ssl.setURIPKCS11(c.uri);
    ssl.setSenha(SoftHsmToken::Pin());
    EXPECT_EQ(FalhaAoCarregar(), c.mensagem);
    EXPECT_FALSE(ssl.CertificadoLido());
  }
  // A serial on neither the tokens nor the store.
  ssl.setModuloPKCS11(SoftHsmToken::Modulo());
  ssl.setNumeroSerie("ABCDEF");
  EXPECT_EQ(FalhaAoCarregar(), "Certificado Série: \"ABCDEF\", não encontrado!");
}

// A blocked token is not offered the PIN at all, and the stored PIN is forgotten.
TEST_F(TokenA3Test, TokenBloqueado) {
  int pedidos = 0;
  ssl.PedirPIN = [&](const DadosCertificado&) -> std::optional<std::string> {
    ++pedidos;
    return SoftHsmToken::Pin();
  };
  ssl.setURIPKCS11(SoftHsmToken::UriBloqueado());
  ssl.setSenha(SoftHsmToken::Pin());
  EXPECT_EQ(FalhaAoCarregar(),
            "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido");
  EXPECT_EQ(ssl.Senha(), "");
  EXPECT_EQ(FalhaAoCarregar(),
            "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido");
  EXPECT_EQ(pedidos, 0);
}

// The PIN in a process of its own: a token stays logged in for the process, so the order of the
// other tests must not decide whether a PIN is asked.
void EmProcessoProprio(const char* nome, void (*cenario)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SoftHsmToken::Compartilhado();
        cenario();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << nome;
}

TEST(TokenA3Pin, PedidoUmaVezPorProcessoETokenESenhaRecusadaEsquecida) {
  EmProcessoProprio("PIN", [] {
    teste::PastaTemporaria tmp;
    std::vector<std::string> respostas = {"0000", SoftHsmToken::Pin()};
    std::vector<std::string> pedidosPara;
    auto pedir = [&](const DadosCertificado& d) -> std::optional<std::string> {
      pedidosPara.push_back(d.NumeroSerie + "@" + d.Token);
      const std::string r = respostas.front();
      respostas.erase(respostas.begin());
      return r;
    };
    auto novo = [&](DFeSSL& ssl) {
      ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
      ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
      ssl.setModuloPKCS11(SoftHsmToken::Modulo());
      ssl.setURIPKCS11(SoftHsmToken::Uri());
      ssl.PedirPIN = pedir;
    };
    const std::string errado = "O cartão não pode ser acessado porque o PIN errado foi apresentado.";
    {
      // A wrong stored PIN: the token's text, and the PIN is not offered again.
      DFeSSL ssl;
      novo(ssl);
      ssl.setSenha("9999");
      try {
        ssl.CarregarCertificado();
        ADD_FAILURE() << "PIN errado aceito";
      } catch (const EDFeException& e) {
        EXPECT_EQ(std::string(e.what()), errado);
      }
      EXPECT_EQ(ssl.Senha(), "");
      EXPECT_TRUE(pedidosPara.empty());
    }
    DFeSSL a;
    novo(a);
    try {
      a.CarregarCertificado();
      ADD_FAILURE() << "PIN errado aceito";
    } catch (const EDFeException& e) {
      EXPECT_EQ(std::string(e.what()), errado);
    }
    EXPECT_EQ(a.Assinar(teste::NFeExemplo(), "NFe", "infNFe").find("<SignatureValue>") != std::string::npos, true);
    // A second engine of the process and a reload take the logged-in token without asking.
    DFeSSL b;
    novo(b);
    b.Assinar(teste::NFeExemplo(), "NFe", "infNFe");
    a.DescarregarCertificado();
    a.Assinar(teste::NFeExemplo(), "NFe", "infNFe");
    EXPECT_EQ(pedidosPara,
              (std::vector<std::string>{SoftHsmToken::Serie() + "@Empresa A3", SoftHsmToken::Serie() + "@Empresa A3"}));
    EXPECT_EQ(a.Senha(), ""); // an asked PIN is never kept
  });
}

TEST(TokenA3Pin, OperadorDesistiuOuNinguemParaPerguntar) {
  EmProcessoProprio("desistiu", [] {
    DFeSSL ssl;
    ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
    ssl.setModuloPKCS11(SoftHsmToken::Modulo());
    ssl.setURIPKCS11(SoftHsmToken::Uri());
    try {
      ssl.CarregarCertificado();
      ADD_FAILURE();
    } catch (const EDFeException& e) {
      EXPECT_EQ(std::string(e.what()), "PIN do Certificado não informado");
    }
    ssl.PedirPIN = [](const DadosCertificado&) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_THROW(ssl.CarregarCertificado(), SilentAbort);
    EXPECT_FALSE(ssl.CertificadoLido());
  });
}

// A token pulled out after the PIN was given: the next signature fails with a plain message.
TEST(TokenA3Pin, TokenRemovidoDepoisDoPin) {
  EmProcessoProprio("removido", [] {
    DFeSSL ssl;
    ssl.SSLCryptLib = SSLCryptLib::cryOpenSSL;
    ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
    ssl.setModuloPKCS11(SoftHsmToken::Modulo());
    ssl.setURIPKCS11(SoftHsmToken::Uri());
    ssl.setSenha(SoftHsmToken::Pin());
    ssl.Assinar(teste::NFeExemplo(), "NFe", "infNFe");
    std::filesystem::remove_all(SoftHsmToken::Compartilhado().Pasta() / "tokens");
    try {
      ssl.Assinar(teste::NFeExemplo(), "NFe", "infNFe");
      ADD_FAILURE() << "assinou sem o token";
    } catch (const EDFeException& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("Falha ao assinar: O token do certificado A3 foi removido ou não responde (", 0),
          0u)
          << e.what();
    }
  });
}

} // namespace
} // namespace pravex
