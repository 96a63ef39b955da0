// The per-user certificate store: import, permissions, listing and loading by serial number.
#include "support/SignatureFixtures.h"

#include "engine/certificates/DFeCertStore.h"
#include "engine/core/EDFeException.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace pravex {
namespace {

namespace fs = std::filesystem;
using teste::Pki;

mode_t Modo(const fs::path& p) {
  struct stat st{};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

class CertStoreTest : public ::testing::Test {
protected:
  teste::PastaTemporaria tmp;
  std::string pasta = tmp / "certificados";

  DadosCertificado Importar(const std::string& pfx) {
    return DFeCertStore(pasta).Importar(teste::LerArquivo(Pki(pfx)), teste::SenhaPfx());
  }
  // A DFeSSL that reads the store by serial number; it knows no password.
  void ConfigurarSerie(DFeSSL& ssl, const std::string& serie) {
    ssl.SSLCryptLib = SSLCryptLib::cryWinCrypt;
    ssl.SSLXmlSignLib = SSLXmlSignLib::xsLibXml2;
    ssl.PastaCertificados = pasta;
    ssl.setNumeroSerie(serie);
  }
};

TEST_F(CertStoreTest, ImportaComPermissoesDoDonoApenas) {
  const DadosCertificado d = Importar("empresa.pfx");
  EXPECT_EQ(Modo(pasta), 0700u);
  std::vector<fs::path> arquivos(fs::directory_iterator(pasta), fs::directory_iterator{});
  ASSERT_EQ(arquivos.size(), 1u);  // no temporary file left behind
  EXPECT_EQ(arquivos[0].filename().string(), d.NumeroSerie + "_" + d.ThumbPrint + ".pem");
  EXPECT_EQ(Modo(arquivos[0]), 0600u);
  const std::string conteudo = teste::LerArquivo(arquivos[0].string());
  EXPECT_NE(conteudo.find("-----BEGIN PRIVATE KEY-----"), std::string::npos);  // PKCS#8
  EXPECT_EQ(conteudo.find(teste::SenhaPfx()), std::string::npos);

  Importar("empresa.pfx");  // importing again replaces the copy
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator{}), 1);
}

TEST_F(CertStoreTest, PastaJaExistenteAbertaEFechadaAoImportar) {
  fs::create_directories(pasta);
  fs::permissions(pasta, fs::perms::all);
  Importar("filial.pfx");
  EXPECT_EQ(Modo(pasta), 0700u);
}

TEST_F(CertStoreTest, ListaComOsDadosDeCadaCertificado) {
  Importar("empresa.pfx");
  Importar("pessoa-fisica.pfx");
  DFeSSL ssl;
  ConfigurarSerie(ssl, "");
  ssl.LerCertificadosStore();
  ASSERT_EQ(ssl.ListaCertificados.size(), 2u);
  std::set<std::string> documentos;
  for (const auto& d : ssl.ListaCertificados) {
    documentos.insert(d.CNPJ);
    EXPECT_EQ(d.Tipo, TipoCertificado::tpcA1);
    EXPECT_FALSE(d.DER64base.empty());
  }
  EXPECT_EQ(documentos, (std::set<std::string>{"12345678000195", "52998224725"}));
}

TEST_F(CertStoreTest, CarregaPelaSerieDigitadaComEspacosEMinusculas) {
  const std::string serie = Importar("empresa.pfx").NumeroSerie;
  std::string digitada = " ";
  for (char c : serie) digitada += {static_cast<char>(std::tolower(c)), ' '};
  DFeSSL ssl;
  ConfigurarSerie(ssl, digitada);
  EXPECT_EQ(ssl.CertCNPJ(), "12345678000195");
  EXPECT_EQ(ssl.CertNumeroSerie(), serie);
  // The private key came along without any password.
  EXPECT_TRUE(ssl.ValidarHash("abc", SSLDgst::dgstSHA1, ssl.CalcHash("abc", SSLDgst::dgstSHA1, SaidaHash::outBinary, true),
                              true));
}

TEST_F(CertStoreTest, SerieDesconhecidaOuQueNaoEhHexadecimal) {
  Importar("empresa.pfx");
  for (const std::string serie : {"DEADBEEF", "../EMPRESA", ""}) {
    try {
      DFeCertStore(pasta).Carregar(serie);
      ADD_FAILURE() << serie;
    } catch (const EDFeException& e) {
      EXPECT_EQ(std::string(e.what()), "Certificado Série: \"" + serie + "\", não encontrado!");
    }
  }
}

TEST_F(CertStoreTest, SelecionarCertificadoPeloEscolhedor) {
  Importar("empresa.pfx");
  const std::string filial = Importar("filial.pfx").NumeroSerie;
  DFeSSL ssl;
  ConfigurarSerie(ssl, "");
  std::string tituloVisto;
  const std::string escolhida = ssl.SelecionarCertificado(
      [&](const std::string& titulo, const std::string& texto, const std::vector<DadosCertificado>& lista) {
        tituloVisto = titulo + "|" + texto;
        for (const auto& d : lista)
          if (d.CNPJ == "12345678000276") return d.NumeroSerie;
        return std::string();
      });
  EXPECT_EQ(tituloVisto, "Selecione um Certificado|Selecione o Certificado que deseja utilizar:");
  EXPECT_EQ(escolhida, filial);
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertCNPJ(), "12345678000276");

  DFeSSL cancelado;
  ConfigurarSerie(cancelado, "");
  EXPECT_EQ(cancelado.SelecionarCertificado([](auto&&...) { return std::string(); }), "");
  EXPECT_FALSE(cancelado.CertificadoLido());
}

TEST_F(CertStoreTest, ImportarComSenhaErradaNaoGravaNada) {
  EXPECT_THROW(DFeCertStore(pasta).Importar(teste::LerArquivo(Pki("empresa.pfx")), "errada"), EDFeException);
  EXPECT_FALSE(fs::exists(pasta) && !fs::is_empty(pasta));
}

} // namespace
} // namespace pravex
