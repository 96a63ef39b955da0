// Number voiding against the stand-in over mutual TLS: a range granted (102) and asked again (563),
// the ProcInutNFe composed from the request as sent and the answer as received, and the input that
// is refused before anything is sent.
#include "AutorizacaoFixture.h"

#include "engine/core/EDFeException.h"
#include "support/SchemaCheck.h"

#include <ctime>

using namespace pravex;
using pravex::teste::AutorizacaoFixture;
using pravex::teste::LerArquivo;

namespace {

constexpr const char* kCNPJ = "12345678000195";
constexpr const char* kJustificativa = "Numeracao pulada por falha no sistema";

// Extracts the text from the first `inicio` through the next `fim`, with both markers included, or
// returns an empty string when either marker is missing.
std::string Trecho(const std::string& texto, const std::string& inicio, const std::string& fim) {
  const auto a = texto.find(inicio);
  const auto b = texto.find(fim, a);
  if (a == std::string::npos || b == std::string::npos) return {};
  return texto.substr(a, b + fim.size() - a);
}

// Reads the year on the local clock so ranges are voided in the current year. localtime_r counts
// years from 1900.
int AnoAtual() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

// Stores voiding receipts under the test folder's Inu directory and records every transmitted
// envelope, in sending order.
class Inutilizacao : public AutorizacaoFixture {
protected:
  void SetUp() override {
    AutorizacaoFixture::SetUp();
    engine.Configuracoes().Arquivos().PathInu = (pasta / "Inu").string();
    engine.OnTransmitted = [this](const std::string& envelope, int) { envelopes.push_back(envelope); };
  }
  // A shortcut to the voiding client, whose fields hold the last request's Id, status, protocol,
  // answer and file name.
  webservices::NFeInutilizacao& Cliente() { return engine.WebServices().Inutilizacao; }
  std::vector<std::string> envelopes;
};

TEST_F(Inutilizacao, RangeIsVoidedThenRepeatedWith563AndBothAnswersAreComposed) {
  IniciarSimulador();
  const int ano = AnoAtual();
  // The arguments are CNPJ, justification, year, model, series, first number and last number.
  ASSERT_TRUE(engine.WebServices().Inutiliza(kCNPJ, kJustificativa, ano, 55, 1, 10, 20));

  char aa[8];
  std::snprintf(aa, sizeof aa, "%02d", ano % 100);
  // The Id is "ID", then state 35, the two-digit year, the CNPJ, model 55, series 001, and both
  // numbers padded to nine digits. For 2024 this gives "ID3524" + CNPJ + "55" "001" "000000010"
  // "000000020".
  const std::string id = std::string("ID35") + aa + kCNPJ + "55001000000010000000020";
  EXPECT_EQ(Cliente().ID, id);
  EXPECT_EQ(Cliente().cStat, 102);
  EXPECT_EQ(Cliente().Protocolo.size(), 15u);
  const std::string protocolo = Cliente().Protocolo;
  const std::filesystem::path arquivo = pasta / "Inu" / (id.substr(2) + "-procInutNFe.xml");
  EXPECT_EQ(Cliente().NomeArquivo, arquivo.string());

  ASSERT_EQ(envelopes.size(), 1u);
  const std::string enviado = Trecho(envelopes[0], "<inutNFe", "</inutNFe>");
  const std::string recebido = Trecho(Cliente().RetWS, "<retInutNFe", "</retInutNFe>");
  // Unlike the event receipt, the request and the answer sit side by side under ProcInutNFe with
  // no wrapper.
  const std::string esperado = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" "
                               "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                               enviado + recebido + "</ProcInutNFe>";
  EXPECT_EQ(Cliente().XML_ProcInutNFe, esperado);
  EXPECT_EQ(LerArquivo(arquivo), esperado);
  EXPECT_EQ(teste::validarContraSchema(esperado, "procInutNFe_v4.00.xsd"), "");
  std::string motivo;
  // The signature over infInut must still verify inside the composed document.
  EXPECT_TRUE(engine.SSL.VerificarAssinatura(esperado, motivo, "infInut")) << motivo;

  // The printable model reads the stored file back.
  InutNFe& lida = engine.InutNFe();
  lida.LerXML(arquivo.string());
  EXPECT_EQ(lida.nNFIni, 10);
  EXPECT_EQ(lida.nNFFin, 20);
  EXPECT_EQ(lida.serie, 1);
  EXPECT_EQ(lida.xJust, kJustificativa);
  EXPECT_EQ(lida.RetInutNFe.cStat, 102);
  EXPECT_EQ(lida.RetInutNFe.nProt, protocolo);

  // Again: refused with 563, which carries the first protocol. The receipt of the granting stays as it
  // was; without it, the 563 answer is composed and saved in its place.
  EXPECT_FALSE(Falha([&] { engine.WebServices().Inutiliza(kCNPJ, kJustificativa, ano, 55, 1, 10, 20); }).empty());
  EXPECT_EQ(Cliente().cStat, 563);
  EXPECT_EQ(Cliente().NomeArquivo, arquivo.string());
  EXPECT_EQ(LerArquivo(arquivo), esperado);
  // Once the receipt is removed, the repeated refusal writes a new file that carries the 563
  // answer and the first protocol.
  std::filesystem::remove(arquivo);
  EXPECT_EQ(Falha([&] { engine.WebServices().Inutiliza(kCNPJ, kJustificativa, ano, 55, 1, 10, 20); }),
            "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao");
  EXPECT_EQ(Cliente().cStat, 563);
  EXPECT_EQ(Cliente().Protocolo, protocolo);
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  EXPECT_EQ(LerArquivo(arquivo), Cliente().XML_ProcInutNFe);
  EXPECT_EQ(teste::validarContraSchema(Cliente().XML_ProcInutNFe, "procInutNFe_v4.00.xsd"), "");
}

TEST_F(Inutilizacao, RefusedRangesSaveNothing) {
  IniciarSimulador();
  const int ano = AnoAtual();
  // Note 35 is authorized and range 100 to 110 is voided. The folder is then removed so that any
  // later save would be noticed.
  NovaNota(35);
  ASSERT_TRUE(engine.Enviar("1", false, true));
  ASSERT_TRUE(engine.WebServices().Inutiliza(kCNPJ, kJustificativa, ano, 55, 1, 100, 110));
  std::filesystem::remove_all(pasta / "Inu");

  struct Caso {
    const char* nome;
    int ano, inicio, fim, cStat;
  };
  // 30 to 40 contains the used number 35, 105 to 120 overlaps the voided range, and the third case
  // uses the next year.
  const Caso casos[] = {
      {"a number used by a note", ano, 30, 40, 241},
      {"overlapping a voided range", ano, 105, 120, 256},
      {"a year ahead", ano + 1, 200, 210, 453},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(Falha([&] { engine.WebServices().Inutiliza(kCNPJ, kJustificativa, c.ano, 55, 1, c.inicio, c.fim); })
                     .empty());
    EXPECT_EQ(Cliente().cStat, c.cStat);
    // Refusals compose nothing.
    EXPECT_TRUE(Cliente().XML_ProcInutNFe.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(pasta / "Inu"));
}

TEST_F(Inutilizacao, BadInputIsRefusedBeforeSending) {
  IniciarSimulador();
  struct Caso {
    const char* nome;
    std::string cnpj, justificativa;
    int modelo, inicio, fim;
    std::string falha;
  };
  // A justification of spaces only counts as missing, and "Quatorze chars" has 14 characters, one
  // short. The fixed year 2024 does not matter here, since every case is refused before sending.
  const Caso casos[] = {
      {"empty justification", kCNPJ, "   ", 55, 1, 2,
       "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
      {"14 characters", kCNPJ, "Quatorze chars", 55, 1, 2,
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
      {"model", kCNPJ, kJustificativa, 57, 1, 2, "Modelo Inválido: 57"},
      {"reversed range", kCNPJ, kJustificativa, 55, 20, 10,
       "O \"Número Final\" informado é menor que o \"Número Inicial\"!\r"
       "     Favor verifique o intervalo correto e informe novamente"},
      {"CNPJ", "12.345.678/0001-00", kJustificativa, 55, 1, 2, "CNPJ: 12345678000100, inválido."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The whole message is compared; the formatted CNPJ appears in it as bare digits.
    EXPECT_EQ(Falha([&] { engine.WebServices().Inutiliza(c.cnpj, c.justificativa, 2024, c.modelo, 1, c.inicio, c.fim); }),
              c.falha);
  }
  EXPECT_TRUE(envelopes.empty());
  EXPECT_FALSE(std::filesystem::exists(pasta / "Inu"));
}

TEST_F(Inutilizacao, FacadeVoidsWithTheConfiguredModel) {
  IniciarSimulador();
  engine.Configuracoes().Geral().ModeloDF = moNFCe;
  ASSERT_TRUE(engine.Inutilizar(kCNPJ, kJustificativa, AnoAtual(), 1, 50, 50));
  // The model sits at Id positions 20-21, after "ID", the state, the year and the 14-digit CNPJ
  // (2+2+2+14), so NFC-e must appear there as 65.
  EXPECT_EQ(Cliente().ID.substr(20, 2), "65");
}

} // namespace
