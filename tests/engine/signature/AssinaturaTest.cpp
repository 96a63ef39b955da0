// The enveloped XML signature: what signing produces, what verification catches, and an independent check.
#include "support/SignatureFixtures.h"
#include "support/NFeExemplo.h"

#include "support/AmostraNFe.h"
#include "engine/core/EDFeException.h"
#include "engine/schema/ValidadorSchema.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/wait.h>

namespace pravex {
namespace {

using teste::NFeExemplo;

std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  std::size_t n = 0;
  for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

std::string Elemento(const std::string& xml, const std::string& nome) {
  std::smatch m;
  std::regex_search(xml, m, std::regex("<" + nome + "[^>]*>([^<]*)</" + nome + ">"));
  return m.size() > 1 ? m[1].str() : std::string();
}

class AssinaturaTest : public ::testing::Test {
protected:
  DFeSSL ssl;
  void SetUp() override { teste::ConfigurarPfx(ssl, "empresa.pfx"); }
  std::string AssinarNFe(const std::string& xml) { return ssl.Assinar(xml, "NFe", "infNFe"); }
  std::string Verificar(const std::string& xml, const std::string& inf = "infNFe") {
    std::string msg;
    return ssl.VerificarAssinatura(xml, msg, inf) ? "Assinatura Válida" : msg;
  }
};

TEST_F(AssinaturaTest, FormaDaAssinaturaDeUmaNFe) {
  const std::string assinado = AssinarNFe(NFeExemplo());
  EXPECT_NE(assinado.find(std::string("<Reference URI=\"#NFe") + teste::kChave + "\">"), std::string::npos);
  EXPECT_EQ(Elemento(assinado, "DigestValue").size(), 28u);
  EXPECT_EQ(Elemento(assinado, "SignatureValue").size(), 344u);
  EXPECT_EQ(Elemento(assinado, "X509Certificate"), ssl.DadosCertificado().DER64base);
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  // After infNFe, as the last child of NFe, in the XML-DSig namespace.
  EXPECT_NE(assinado.find("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                          "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                          "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"),
            std::string::npos);
  EXPECT_NE(assinado.find("</Signature></NFe>"), std::string::npos);
  EXPECT_NE(assinado.find("RUA AÇAÍ &amp; CIA"), std::string::npos);  // UTF-8 text kept as it is
  EXPECT_EQ(Verificar(assinado), "Assinatura Válida");
}

TEST_F(AssinaturaTest, NFeAssinadaValidaNoSchemaOficial) {
  // The sample carries a placeholder signature: signing replaces it.
  const std::string amostra = teste::AmostraNFe(3);
  const std::string assinado = ssl.Assinar("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + amostra, "NFe", "infNFe");
  std::string erro;
  EXPECT_TRUE(schema::Validar(assinado, std::string(PRAVEX_SCHEMAS_DIR) + "/nfe_v4.00.xsd", erro)) << erro;
  EXPECT_EQ(Ocorrencias(assinado, "<Signature "), 1u);
  EXPECT_EQ(Verificar(assinado), "Assinatura Válida");
}

TEST_F(AssinaturaTest, AssinarDuasVezesDeixaUmaAssinatura) {
  const std::string duasVezes = AssinarNFe(AssinarNFe(NFeExemplo()));
  EXPECT_EQ(Ocorrencias(duasVezes, "<Signature "), 1u);
  EXPECT_EQ(Verificar(duasVezes), "Assinatura Válida");
}

TEST_F(AssinaturaTest, ConteudoAlteradoFalhaNoDigest) {
  std::string assinado = AssinarNFe(NFeExemplo());
  assinado.replace(assinado.find("PRODUTO DE TESTE 1"), 1, "Q");
  EXPECT_EQ(Verificar(assinado), "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
}

TEST_F(AssinaturaTest, FalhasDaVerificacao) {
  const std::string assinado = AssinarNFe(NFeExemplo());
  auto trocar = [&](const std::string& de, const std::string& para) {
    std::string x = assinado;
    x.replace(x.find(de), de.size(), para);
    return x;
  };
  const std::string valor = Elemento(assinado, "SignatureValue");
  std::string outroValor = valor;
  outroValor[10] = outroValor[10] == 'A' ? 'B' : 'A';
  struct Caso { std::string xml; std::string mensagem; };
  for (const Caso& c : {
           Caso{NFeExemplo(), "Erro: Falha ao localizar o nó de Assinatura"},
           Caso{"<NFe><infNFe", "Erro: Falha ao interpretar o XML \"xmlParseDoc\" "},
           Caso{trocar(valor, outroValor), "Erro: SignatureValue não confere. Assinatura de \"infNFe\" inválida"},
           Caso{trocar("xmldsig#rsa-sha1", "xmldsig#dsa-sha1"), "Erro: Algoritmo não suportado: http://www.w3.org/2000/09/xmldsig#dsa-sha1"},
           Caso{trocar("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>", ""),
                "Erro: Não foi possível ler o algoritmo de Digest da assinatura"},
           // A reference to another element does not vouch for infNFe.
           Caso{trocar("URI=\"#NFe", "URI=\"#XXX"), "Erro: A referência \"#XXX" + std::string(teste::kChave) +
                                                     "\" da assinatura não corresponde a \"infNFe\""},
       }) {
    EXPECT_EQ(Verificar(c.xml).substr(0, c.mensagem.size()), c.mensagem);
  }
}

TEST_F(AssinaturaTest, DeclaracaoDaEntradaNaSaida) {
  struct Caso { std::string declaracaoEntrada; std::string inicioSaida; };
  for (const Caso& c : {Caso{"", "<NFe "},
                        Caso{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe "},
                        Caso{"<?xml version='1.0' encoding='utf-8'?>\n", "<?xml version='1.0' encoding='utf-8'?><NFe "},
                        Caso{"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe "},
                        Caso{"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe "}}) {
    const std::string assinado = AssinarNFe(c.declaracaoEntrada + NFeExemplo());
    EXPECT_EQ(assinado.substr(0, c.inicioSaida.size()), c.inicioSaida) << c.declaracaoEntrada;
    EXPECT_EQ(Ocorrencias(assinado, "<?xml"), c.inicioSaida.rfind("<?xml", 0) == 0 ? 1u : 0u);
    EXPECT_EQ(Verificar(assinado), "Assinatura Válida");
  }
}

TEST_F(AssinaturaTest, QuebrasDeLinhaSaemAntesDaAssinatura) {
  std::string indentado = NFeExemplo();
  for (auto p = indentado.find("><"); p != std::string::npos; p = indentado.find("><", p + 4)) indentado.replace(p, 2, ">\r\n  <");
  indentado.replace(indentado.find("NOTA DE TESTE"), 13, "NOTA&#10;DE TESTE");
  const std::string assinado = AssinarNFe(indentado);
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(Verificar(assinado), "Assinatura Válida");
}

TEST_F(AssinaturaTest, NFeDentroDeNfeProc) {
  const std::string proc = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
                           NFeExemplo() + "<protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
  const std::string assinado = AssinarNFe(proc);
  EXPECT_NE(assinado.find("</Signature></NFe><protNFe"), std::string::npos);
  EXPECT_EQ(Verificar(assinado), "Assinatura Válida");
}

TEST_F(AssinaturaTest, ErrosAoAssinar) {
  struct Caso { std::string xml; std::string doc; std::string mensagem; };
  for (const Caso& c : {Caso{"<NFe><infNFe Id=NFe1></infNFe></NFe>", "NFe", "Não encontrei inicio do URI: aspas inicial"},
                        Caso{"<NFe><infNFe Id=\"NFe1></infNFe></NFe>", "NFe", "Não encontrei inicio do URI: aspas final"},
                        Caso{"<NFe><infNFe Id=\"NFe1\">", "NFe", "Erro: Falha ao interpretar o XML \"xmlParseDoc\" "},
                        Caso{NFeExemplo(), "evento", "Nenhum elemento encontrado"}}) {
    try {
      ssl.Assinar(c.xml, c.doc, "infNFe");
      ADD_FAILURE() << c.xml;
    } catch (const EDFeException& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.mensagem.size()), c.mensagem);
    }
  }
}

TEST_F(AssinaturaTest, SemBibliotecaXmlOuCertificadoVencido) {
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsNone;
  EXPECT_THROW({
    try { AssinarNFe(NFeExemplo()); } catch (const EDFeException& e) {
      EXPECT_STREQ(e.what(), "DFeSSLXmlSignClass.Assinar, não implementado");
      throw;
    }
  }, EDFeException);
  ssl.SSLXmlSignLib = SSLXmlSignLib::xsXmlSec;
  EXPECT_THROW(AssinarNFe(NFeExemplo()), EDFeException);

  DFeSSL vencido;
  teste::ConfigurarPfx(vencido, "empresa-expirado.pfx");
  EXPECT_THROW(vencido.Assinar(NFeExemplo(), "NFe", "infNFe"), EDFeException);
  vencido.VerificarValidade = false;
  EXPECT_NO_THROW(vencido.Assinar(NFeExemplo(), "NFe", "infNFe"));
}

TEST_F(AssinaturaTest, AntesDeAssinarAssinaNoLugarDoMotor) {
  std::string visto;
  ssl.AntesDeAssinar = [&](std::string& xml, const std::string& doc, const std::string& inf, const std::string&) {
    visto = doc + "/" + inf;
    xml = "<assinado-por-fora/>";
  };
  EXPECT_EQ(AssinarNFe(NFeExemplo()), "<assinado-por-fora/>");
  EXPECT_EQ(visto, "NFe/infNFe");
}

TEST_F(AssinaturaTest, ValidarCNPJCertificado) {
  struct Caso { const char* pfx; const char* cnpjDocumento; const char* mensagem; };
  for (const Caso& c : {Caso{"empresa.pfx", "12.345.678/0001-95", ""},
                        Caso{"empresa.pfx", "12345678000276", ""},  // a branch
                        Caso{"filial.pfx", "12345678000195", ""},
                        Caso{"empresa.pfx", "98765432000198", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
                        Caso{"outra-empresa.pfx", "12345678000195", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
                        Caso{"empresa.pfx", "12345678000100", "Erro CNPJ Documento: CNPJ 12345678000100 inválido"},
                        Caso{"empresa.pfx", "52998224725", ""},          // a CPF issuer is not checked
                        Caso{"pessoa-fisica.pfx", "98765432000198", ""}}) {  // nor a CPF certificate
    DFeSSL s;
    teste::ConfigurarPfx(s, c.pfx);
    try {
      s.ValidarCNPJCertificado(c.cnpjDocumento);
      EXPECT_STREQ("", c.mensagem) << c.pfx << " " << c.cnpjDocumento;
    } catch (const EDFeException& e) {
      EXPECT_STREQ(e.what(), c.mensagem) << c.pfx << " " << c.cnpjDocumento;
    }
  }
}

TEST_F(AssinaturaTest, CalcHashEValidarHash) {
  // SHA-1 of "abc".
  EXPECT_EQ(ssl.CalcHash("abc", SSLDgst::dgstSHA1, SaidaHash::outHexa), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(ssl.CalcHash("abc", SSLDgst::dgstSHA1, SaidaHash::outBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ssl.CalcHash("abc", SSLDgst::dgstSHA256, SaidaHash::outBinary).size(), 32u);
  EXPECT_TRUE(ssl.ValidarHash("abc", SSLDgst::dgstSHA1, "a9993e364706816aba3e25717850c26c9cd0d89d", false, SaidaHash::outHexa));
  EXPECT_FALSE(ssl.ValidarHash("abd", SSLDgst::dgstSHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D", false, SaidaHash::outHexa));

  const std::string assinatura = ssl.CalcHash("dados", SSLDgst::dgstSHA256, SaidaHash::outBase64, true);
  EXPECT_EQ(assinatura.size(), 344u);
  EXPECT_TRUE(ssl.ValidarHash("dados", SSLDgst::dgstSHA256, assinatura, true, SaidaHash::outBase64));
  EXPECT_FALSE(ssl.ValidarHash("dadoz", SSLDgst::dgstSHA256, assinatura, true, SaidaHash::outBase64));

  try {
    ssl.CalcHash("", SSLDgst::dgstSHA1, SaidaHash::outHexa);
    ADD_FAILURE();
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "Stream vazio");
  }
  try {
    ssl.CalcHash("abc", SSLDgst::dgstMD2, SaidaHash::outHexa);
    ADD_FAILURE();
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "O Provedor de Criptografia não suporta o algoritmo: MD2");
  }
}

#ifdef PRAVEX_XMLSEC1
// xmlsec1, an implementation of its own, checks the signature and the chain up to the test CA.
int Xmlsec1Verifica(const std::string& arquivo, const std::string& infElement) {
  const std::string cmd = std::string(PRAVEX_XMLSEC1) + " --verify --trusted-pem " + teste::Pki("ca.pem") +
                          " --id-attr:Id " + infElement + " " + arquivo + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST_F(AssinaturaTest, VerificadorIndependente) {
  teste::PastaTemporaria tmp;
  struct Caso { std::string xml; const char* doc; const char* inf; SSLDgst dgst; };
  for (const Caso& c : {Caso{NFeExemplo(50), "NFe", "infNFe", SSLDgst::dgstSHA1},
                        Caso{NFeExemplo(), "NFe", "infNFe", SSLDgst::dgstSHA256},
                        Caso{NFeExemplo(), "NFe", "infNFe", SSLDgst::dgstSHA512},
                        Caso{teste::EventoExemplo(), "evento", "infEvento", SSLDgst::dgstSHA1},
                        Caso{teste::InutilizacaoExemplo(), "inutNFe", "infInut", SSLDgst::dgstSHA1}}) {
    ssl.SSLDgst = c.dgst;
    std::string assinado = ssl.Assinar(c.xml, c.doc, c.inf);
    const std::string arquivo = tmp / (std::string(c.inf) + ".xml");
    std::ofstream(arquivo, std::ios::binary) << assinado;
    EXPECT_EQ(Xmlsec1Verifica(arquivo, c.inf), 0) << c.inf << " " << static_cast<int>(c.dgst);
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, c.inf)) << msg;

    assinado.replace(assinado.find("<tpAmb>2") != std::string::npos ? assinado.find("<tpAmb>2") + 7 : assinado.find("<cUF>35") + 5, 1, "1");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << assinado;
    EXPECT_NE(Xmlsec1Verifica(arquivo, c.inf), 0) << "xmlsec1 aceitou conteúdo alterado de " << c.inf;
  }
}
#endif

} // namespace
} // namespace pravex
