// The NFC-e QR code made at signing: every version, on-line and off-line, against texts built here
// from the published formulas, and the off-line signature of version 3 checked with OpenSSL.
#include "support/SignatureFixtures.h"

#include "engine/NFeEngine.h"
#include "engine/documents/QRCodeNFCe.h"
#include "engine/xml/TextoXml.h"
#include "support/NFeFixture.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

namespace pravex {
namespace {

// Returns the raw 20-byte digest, not hex text.
std::string Sha1(const std::string& texto) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(texto.data(), texto.size(), md, &n, EVP_sha1(), nullptr);
  return std::string(reinterpret_cast<char*>(md), n);
}

// Writes two digits per byte, high nibble first: byte 0x1F gives "1f" or "1F".
std::string Hex(const std::string& bytes, bool minusculo) {
  const char* d = minusculo ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 0xF];
  }
  return out;
}

// The output buffer starts as long as the input, which is more than the decoded bytes (3 per 4
// characters).
std::string DeBase64(const std::string& b64) {
  std::string out(b64.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
  // EVP_DecodeBlock counts '=' padding as zero bytes, so each '=' in the last two characters is
  // subtracted: "YQ==" decodes as 3 bytes, minus 2, giving 1. A negative n means the input was
  // rejected, which leaves an empty result.
  out.resize(n < 0 ? 0 : n - std::count(b64.end() - 2, b64.end(), '='));
  return out;
}

// RSA-SHA1 signature of `texto` checked with the public key of the company's certificate.
bool AssinadoPelaEmpresa(const std::string& texto, const std::string& assinaturaBase64) {
  // Each handle frees its object with the matching C or OpenSSL function, in reverse order of
  // creation.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(teste::Pki("empresa.pem").c_str(), "r"), std::fclose);
  std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(f.get(), nullptr, nullptr, nullptr), X509_free);
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> chave(X509_get_pubkey(cert.get()), EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  const std::string assinatura = DeBase64(assinaturaBase64);
  // A one-shot verify over exactly texto. Both calls must return 1 for the signature to count.
  return EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chave.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()), assinatura.size(),
                          reinterpret_cast<const unsigned char*>(texto.data()), texto.size()) == 1;
}

// One state, version and mode per row. Their expected QR text is rebuilt in the test body.
struct Caso {
  const char* nome;
  VersaoQRCode versao;
  int cUF;
  TpAmb tpAmb;
  bool offline;
  const char* cnpjcpf; // recipient; both empty: none
  // Foreign recipient id. No row sets it together with cnpjcpf.
  const char* estrangeiro;
  // An empty CSC makes the expected text use SubstitutoCSC in its place.
  const char* csc;
  const char* base; // the state's QR-code address of the service table
  const char* consulta;
};

// Covers versions 1 to 3. Version 1 rows are on-line only, while versions 2 and 3 are both on-line
// and off-line, with and without a CSC and with each kind of recipient.
const Caso kCasos[] = {
    {"V1SaoPauloComCpf", veqr100, 35, taHomologacao, false, "12345678909", "", "CSC-SP-0001",
     "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
    {"V1RioGrandeSemDestinatarioSemCsc", veqr100, 43, taProducao, false, "", "", "",
     "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
    {"V2SaoPauloOnLineProducao", veqr200, 35, taProducao, false, "12345678909", "", "CSC-SP-0001",
     "https://www.nfce.fazenda.sp.gov.br/qrcode", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
    {"V2ParanaOffLine", veqr200, 41, taHomologacao, true, "", "", "CSC-PR-0002",
     "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"},
    {"V2MinasOffLineSemCsc", veqr200, 31, taHomologacao, true, "11222333000181", "", "",
     "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
     "https://portalsped.fazenda.mg.gov.br/portalnfce"},
    {"V3MatoGrossoDoSulOnLine", veqr300, 50, taHomologacao, false, "12345678909", "", "CSC-MS-0003",
     "http://www.dfe.ms.gov.br/nfce/qrcode", "http://www.dfe.ms.gov.br/nfce/consulta"},
    {"V3SaoPauloOffLineCnpj", veqr300, 35, taHomologacao, true, "11222333000181", "", "",
     "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
    {"V3RioGrandeOffLineCpf", veqr300, 43, taProducao, true, "12345678909", "", "CSC-RS-0004",
     "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"},
    {"V3MinasOffLineSemDestinatario", veqr300, 31, taHomologacao, true, "", "", "CSC-MG-0005",
     "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
     "https://portalsped.fazenda.mg.gov.br/portalnfce"},
    {"V3ParanaOffLineEstrangeiro", veqr300, 41, taHomologacao, true, "", "1234567", "CSC-PR-0002",
     "http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"},
};

// Each case gets its own engine and temporary folder.
class QRCodeNFCeTest : public ::testing::TestWithParam<Caso> {
protected:
  teste::PastaTemporaria tmp;
  NFeEngine engine;
};

TEST_P(QRCodeNFCeTest, QRCodeAndUrlChaveFollowTheFormulasOfTheirVersion) {
  const Caso& c = GetParam();
  auto& conf = engine.Configuracoes();
  conf.Geral().setSSLLib(SSLLib::libWinCrypt);
  conf.Geral().ModeloDF = moNFCe;
  conf.Geral().VersaoQRCode = c.versao;
  // Every case uses CSC id 000001, which appears in the expected texts below.
  conf.Geral().setIdCSC("000001");
  conf.Geral().setCSC(c.csc);
  conf.Certificados().setArquivoPFX(teste::Pki("empresa.pfx"));
  conf.Certificados().setSenha(teste::SenhaPfx());
  conf.Arquivos().Salvar = false;
  conf.Arquivos().setPathSchemas(PRAVEX_SCHEMAS_DIR);

  NotaFiscal& nota = engine.NotasFiscais().Add();
  nota.NFe = teste::notaCompleta(crtSimplesNacional);
  NFe& n = nota.NFe;
  n.ide.mod = 65;
  n.ide.cUF = c.cUF;
  n.ide.tpAmb = c.tpAmb;
  n.ide.tpImp = tiNFCe;
  n.ide.NFref.clear();
  n.ide.dSaiEnt = {};
  n.emit.CNPJCPF = "12345678000195";
  // Off-line contingency: the emission type, a contingency time equal to the emission time, and a
  // justification.
  if (c.offline) {
    n.ide.tpEmis = teOffLine;
    n.ide.dhCont = n.ide.dEmi;
    n.ide.xJust = "Sem comunicacao com a SEFAZ autorizadora";
  }
  n.dest.CNPJCPF = c.cnpjcpf;
  n.dest.idEstrangeiro = c.estrangeiro;
  nota.Assinar();

  const std::string xml = nota.XMLOriginal();
  const std::string chave = nota.NumID();
  const std::string amb = c.tpAmb == taProducao ? "1" : "2";
  // The São Paulo, Paraná and Mato Grosso do Sul rows (cUF 35, 41 and 50) expect lowercase hex in
  // hexed fields. The hash itself is always uppercase.
  const bool minusculo = c.cUF == 35 || c.cUF == 41 || c.cUF == 50;
  // Without a CSC, the substitute derived from the access key and the id must be 16 characters.
  const std::string csc = *c.csc ? std::string(c.csc) : SubstitutoCSC(chave, "000001");
  ASSERT_EQ(csc.size(), *c.csc ? csc.size() : 16u);
  const std::string digest = TextoDoElemento(xml, "DigestValue");
  const std::string dhEmi = TextoDoElemento(xml, "dhEmi");
  const std::string vNF = n.total.ICMSTot.vNF.toString(2);
  const std::string dest = std::string(c.cnpjcpf) + c.estrangeiro;

  std::string esperado;
  if (c.versao == veqr100) {
    std::string p = "chNFe=" + chave + "&nVersao=100&tpAmb=" + amb + (dest.empty() ? "" : "&cDest=" + dest) +
                    "&dhEmi=" + Hex(dhEmi, minusculo) + "&vNF=" + vNF + "&vICMS=" + n.total.ICMSTot.vICMS.toString(2) +
                    "&digVal=" + Hex(digest, minusculo) + "&cIdToken=000001";
    esperado = std::string(c.base) + "?" + p + "&cHashQRCode=" + Hex(Sha1(p + csc), false);
  } else if (c.versao == veqr200) {
    std::string p = chave + "|2|" + amb + "|";
    // Off-line version 2 adds the day of emission (characters 8 and 9 of a YYYY-MM-DDThh:mm:ss
    // text), the total and the hexed digest.
    if (c.offline) p += dhEmi.substr(8, 2) + "|" + vNF + "|" + Hex(digest, minusculo) + "|";
    // The CSC id 000001 appears as "1", and the hash covers p, that "1" and the CSC.
    esperado = std::string(c.base) + "?p=" + p + "1|" + Hex(Sha1(p + "1" + csc), false);
  } else {
    // Version 3 uses no CSC. On-line it carries only the key, the version and the environment.
    std::string p = chave + "|3|" + amb;
    if (c.offline) {
      // Recipient type: 3 for a foreign id, 1 for a 14-digit CNPJ, 2 for an 11-digit CPF, and
      // empty when there is none.
      const std::string tipo = *c.estrangeiro ? "3" : dest.size() == 14 ? "1" : dest.size() == 11 ? "2" : "";
      p += "|" + dhEmi.substr(8, 2) + "|" + vNF + "|" + tipo + "|" + dest;
      const std::string qr = n.infNFeSupl.qrCode;
      // The off-line signature is the text after the last '|'. Base64 has no '|', so rfind finds
      // the separator.
      const std::string assinatura = qr.substr(qr.rfind('|') + 1);
      EXPECT_TRUE(AssinadoPelaEmpresa(p, assinatura)) << assinatura;
      p += "|" + assinatura;
    }
    esperado = std::string(c.base) + "?p=" + p;
  }
  EXPECT_EQ(n.infNFeSupl.qrCode, esperado);
  // The consultation address comes from the table for every version and mode.
  EXPECT_EQ(n.infNFeSupl.urlChave, c.consulta);

  // Written outside the signed part, in CDATA unless it is a "?p=" text, and still valid.
  const std::string escrito = TextoDoElemento(xml, "qrCode");
  // Only version 1 is wrapped in CDATA, since its query text holds '&'.
  EXPECT_EQ(escrito, c.versao == veqr100 ? "<![CDATA[" + esperado + "]]>" : esperado);
  EXPECT_LT(xml.find("</infNFe>"), xml.find("<infNFeSupl>"));
  // infNFeSupl sits after infNFe and before Signature, outside the element the signature's digest
  // covers, so the signature still checks.
  EXPECT_LT(xml.find("</infNFeSupl>"), xml.find("<Signature"));
  EXPECT_TRUE(nota.VerificarAssinatura()) << nota.ErroValidacao;
  EXPECT_TRUE(nota.Validar()) << nota.ErroValidacao;
}

// Each instance is named by the row's nome, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Casos, QRCodeNFCeTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace pravex
