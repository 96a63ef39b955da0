// The engine signs its documents: issuer check, signature read back, schema, independent check, saving.
#include "support/SignatureFixtures.h"

#include "support/NFeFixture.h"
#include "engine/NFeEngine.h"
#include "engine/core/EDFeException.h"
#include "engine/xml/NFeXmlReader.h"

#include <gtest/gtest.h>

#include <tuple>

#include <iconv.h>

#include <sys/wait.h>

namespace pravex {
namespace {

// Each test starts with one note whose emitter CNPJ matches empresa.pfx, so the issuer check
// passes unless a test changes the CNPJ.
class NotaFiscalAssinaturaTest : public ::testing::Test {
protected:
  teste::PastaTemporaria tmp;
  NFeEngine engine;
  NotaFiscal* nota = nullptr;

  void SetUp() override {
    auto& conf = engine.Configuracoes();
    conf.Geral().setSSLLib(SSLLib::libWinCrypt);  // the program's preset, served by OpenSSL here
    conf.Certificados().setArquivoPFX(teste::Pki("empresa.pfx"));
    conf.Certificados().setSenha(teste::SenhaPfx());
    // Signing saves under this folder; tests that want nothing written set Arquivos().Salvar to
    // false.
    conf.Arquivos().setPathSalvar(tmp / "Docs");
    conf.Arquivos().setPathSchemas(PRAVEX_SCHEMAS_DIR);
    // nota refers to an element of the engine's collection, so a Clear of the collection leaves it
    // dangling.
    nota = &engine.NotasFiscais().Add();
    nota->NFe = teste::notaCompleta(crtSimplesNacional);
    nota->NFe.emit.CNPJCPF = "12345678000195";
  }
};

TEST_F(NotaFiscalAssinaturaTest, AssinaLeDeVoltaSalvaEConfere) {
  nota->Assinar();
  ASSERT_FALSE(nota->XMLAssinado().empty());
  // After signing, the note's original XML is the signed text itself.
  EXPECT_EQ(nota->XMLAssinado(), nota->XMLOriginal());
  const Signature& s = nota->NFe.signature;
  EXPECT_EQ(s.URI, "#" + nota->NFe.infNFe.Id);
  // 28 is the base64 length of a 20-byte SHA-1 digest (7 groups of 4). 344 is the base64 length of
  // a 256-byte RSA signature (86 groups of 4).
  EXPECT_EQ(s.DigestValue.size(), 28u);
  EXPECT_EQ(s.SignatureValue.size(), 344u);
  EXPECT_EQ(s.X509Certificate, engine.SSL.DadosCertificado().DER64base);
  // The group the signer gives is the one a reader of the signed XML finds.
  NFe lida;
  // Parses the signed XML into a separate NFe. The std::tie comparison of the four fields shows
  // that signer and reader agree.
  NFeXmlReader(lida).LerXml(nota->XMLAssinado());
  EXPECT_EQ(std::tie(s.URI, s.DigestValue, s.SignatureValue, s.X509Certificate),
            std::tie(lida.signature.URI, lida.signature.DigestValue, lida.signature.SignatureValue,
                     lida.signature.X509Certificate));

  EXPECT_TRUE(nota->VerificarAssinatura()) << nota->ErroValidacao;
  std::string erros;
  // The collection-level check reports failures through the string argument.
  EXPECT_TRUE(engine.NotasFiscais().VerificarAssinatura(erros)) << erros;

  // Saved at signing, in the standard place.
  const std::string salvo = nota->CalcularNomeArquivoCompleto();
  EXPECT_EQ(teste::LerArquivo(salvo), nota->XMLAssinado());
#ifdef PRAVEX_XMLSEC1
  // An independent check by xmlsec1 against the test CA. --id-attr tells it that Id is infNFe's ID
  // attribute, so the "#Id" reference resolves.
  const std::string cmd = std::string(PRAVEX_XMLSEC1) + " --verify --trusted-pem " + teste::Pki("ca.pem") +
                          " --id-attr:Id infNFe " + salvo + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
#endif
}

TEST_F(NotaFiscalAssinaturaTest, AssinadaNoLugarDoMotorTemAAssinaturaLidaDoXml) {
  engine.Configuracoes().Arquivos().Salvar = false;
  nota->Assinar();
  const std::string assinado = nota->XMLAssinado();
  const Signature esperada = nota->NFe.signature;
  nota->NFe.signature = {};
  // The hook replaces the XML with the text signed earlier. The note's signature group, cleared
  // just above, must then be filled by reading that text, so it equals the group the first signing
  // gave.
  engine.SSL.AntesDeAssinar = [&](std::string& xml, const std::string&, const std::string&, const std::string&) {
    xml = assinado;
  };
  nota->Assinar();
  EXPECT_EQ(nota->XMLAssinado(), assinado);
  const Signature& s = nota->NFe.signature;
  EXPECT_EQ(std::tie(s.URI, s.DigestValue, s.SignatureValue, s.X509Certificate),
            std::tie(esperada.URI, esperada.DigestValue, esperada.SignatureValue, esperada.X509Certificate));
}

// Other systems write their notes in ISO-8859-1, with Windows' dashes. The signature was made over
// the characters, so the file read by its declared encoding checks as the note that was signed.
TEST_F(NotaFiscalAssinaturaTest, ArquivoEmISO88591LidoEConferidoComoFoiAssinado) {
  auto& conf = engine.Configuracoes();
  conf.Arquivos().Salvar = false;
  // Accents are kept, so the name's bytes depend on the file's encoding.
  conf.Geral().RetirarAcentos = false;
  nota->NFe.dest.xNome = "Açúcar e Café – Ltda";
  nota->Assinar();
  const std::string assinado = nota->XMLAssinado();
  ASSERT_NE(assinado.find("Açúcar e Café – Ltda"), std::string::npos) << assinado;

  // Drops the UTF-8 declaration. A declaration of ISO-8859-1 is written in its place below.
  const std::string corpo = assinado.substr(assinado.find("?>") + 2);
  // The buffer is as large as the UTF-8 input, which is enough because every character takes one
  // byte after conversion.
  std::string latin1(corpo.size(), '\0');
  // WINDOWS-1252 gives single bytes both for the accented letters and for the dash "–".
  iconv_t cd = iconv_open("WINDOWS-1252", "UTF-8");
  char* de = const_cast<char*>(corpo.data());
  char* para = latin1.data();
  std::size_t restam = corpo.size(), livres = latin1.size();
  ASSERT_NE(iconv(cd, &de, &restam, &para, &livres), static_cast<std::size_t>(-1));
  iconv_close(cd);
  // livres is the space iconv left unused, so it is trimmed away.
  latin1.resize(latin1.size() - livres);
  std::ofstream(tmp / "iso.xml", std::ios::binary) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" << latin1;

  NotasFiscais& notas = engine.NotasFiscais();
  // Clearing drops the fixture note, so notas[0] is the one loaded from the file.
  notas.Clear();
  ASSERT_TRUE(notas.LoadFromFile(tmp / "iso.xml"));
  EXPECT_EQ(notas[0].NFe.dest.xNome, "Açúcar e Café – Ltda");
  EXPECT_TRUE(notas[0].VerificarAssinatura()) << notas[0].ErroValidacao;
}

TEST_F(NotaFiscalAssinaturaTest, NotaAlteradaDepoisDeAssinada) {
  nota->NFe.ide.nNF = 77;
  engine.Configuracoes().Arquivos().Salvar = false;
  nota->Assinar();
  std::string xml = nota->XMLAssinado();
  // Puts an X at the start of the first xNome text, inside infNFe, so the signature's digest no
  // longer matches.
  xml.replace(xml.find("<xNome>"), 7, "<xNome>X");
  nota->setXMLOriginal(xml);
  EXPECT_FALSE(nota->VerificarAssinatura());
  // The message is the note number, a CRLF, then the reason. 77 is the nNF set at the top of this
  // test.
  EXPECT_EQ(nota->ErroValidacao,
            "Falha na validação da assinatura da nota: 77\r\nDigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  std::string erros;
  EXPECT_FALSE(engine.NotasFiscais().VerificarAssinatura(erros));
  // The collection's message is each note's message followed by a CRLF.
  EXPECT_EQ(erros, nota->ErroValidacao + "\r\n");
}

TEST_F(NotaFiscalAssinaturaTest, EmitenteDeOutraEmpresaFalhaAntesDeAssinar) {
  nota->NFe.emit.CNPJCPF = "98765432000198";
  try {
    nota->Assinar();
    ADD_FAILURE() << "assinou";
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  }
  EXPECT_TRUE(nota->XMLAssinado().empty());

  // A log handler that takes the failure turns it into no signature and no exception.
  std::string log;
  // The handler gets the message prefixed with "ERRO: ". Setting tratado makes Assinar return
  // without throwing and without a signature.
  engine.OnGerarLog = [&](const std::string& m, bool& tratado) { log = m; tratado = true; };
  EXPECT_NO_THROW(nota->Assinar());
  EXPECT_EQ(log, "ERRO: O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  EXPECT_TRUE(nota->NFe.signature.SignatureValue.empty());
}

TEST_F(NotaFiscalAssinaturaTest, CertificadoVencidoSoComVerificarValidadeDesligado) {
  auto& conf = engine.Configuracoes();
  conf.Arquivos().Salvar = false;
  conf.Certificados().setArquivoPFX(teste::Pki("empresa-expirado.pfx"));
  EXPECT_THROW(nota->Assinar(), EDFeException);
  // With the validity check off, the expired certificate signs, and the result still checks.
  conf.Certificados().VerificarValidade = false;
  nota->Assinar();
  EXPECT_TRUE(nota->VerificarAssinatura());
}

TEST_F(NotaFiscalAssinaturaTest, ColecaoVaziaOuAssinadaEmLote) {
  engine.Configuracoes().Arquivos().Salvar = false;
  auto& segunda = engine.NotasFiscais().Add();
  segunda.NFe = teste::notaCompleta(crtSimplesNacional);
  // Its first eight digits match the certificate's CNPJ, and the batch is expected to sign both
  // notes.
  segunda.NFe.emit.CNPJCPF = "12345678000276";  // a branch
  segunda.NFe.ide.nNF = 4322;
  engine.NotasFiscais().Assinar();
  std::string erros;
  EXPECT_TRUE(engine.NotasFiscais().VerificarAssinatura(erros)) << erros;

  engine.NotasFiscais().Clear();
  // An empty collection returns false with a fixed message rather than passing vacuously.
  EXPECT_FALSE(engine.NotasFiscais().VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFe carregada");
}

} // namespace
} // namespace pravex
