// Enviar against the stand-in over mutual TLS: the asynchronous and synchronous roads, the receipt
// polling, protocols matched to their documents, the nfeProc and the files left behind.
#include "AutorizacaoFixture.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/ProcNFeXml.h"
#include "engine/webservices/RetornoAutorizacao.h"
#include "support/SchemaCheck.h"

#include <sys/wait.h>

using namespace pravex;
using pravex::teste::AutorizacaoFixture;
using pravex::teste::LerArquivo;

namespace {

class Autorizacao : public AutorizacaoFixture {};

// The text between the first `inicio` and the end of the first `fim` after it.
std::string Trecho(const std::string& texto, const std::string& inicio, const std::string& fim) {
  // The end marker is searched from the start marker on. If the start is missing, find from npos
  // also gives npos, and the result is empty.
  const auto a = texto.find(inicio);
  const auto b = texto.find(fim, a);
  if (a == std::string::npos || b == std::string::npos) return {};
  // The end marker is included: Trecho("x<a>1</a>y", "<a>", "</a>") gives "<a>1</a>".
  return texto.substr(a, b + fim.size() - a);
}

TEST_F(Autorizacao, AsynchronousBatchPollsTheReceiptUntilProcessed) {
  // With "async-105=2" the receipt is polled three times before the result comes back.
  IniciarSimulador({"async-105=2"});
  NotaFiscal& nota = NovaNota(101);
  std::vector<StatusNFeEngine> estados;
  engine.OnStatusChange = [&] { estados.push_back(engine.Status()); };
  ASSERT_TRUE(engine.Enviar("7"));

  // One status for the whole polling, however many requests it takes.
  EXPECT_EQ(estados, (std::vector<StatusNFeEngine>{StatusNFeEngine::stNFeRecepcao, StatusNFeEngine::stIdle,
                                                   StatusNFeEngine::stNFeRetRecepcao, StatusNFeEngine::stIdle}));
  EXPECT_EQ(Requisicoes("NFeRetRecepcao"), 3);
  // The first wait is AguardarConsultaRet (2500) and each later one is the retry interval (1500).
  // Aguardar only records each wait, so the test never sleeps.
  EXPECT_EQ(esperas, (std::vector<int>{2500, 1500, 1500}));
  auto& ws = engine.WebServices();
  EXPECT_EQ(ws.Enviar.cStat, 103);
  // Receipt and protocol numbers are 15 characters long.
  EXPECT_EQ(ws.Enviar.Recibo.size(), 15u);
  EXPECT_EQ(ws.Retorno.cStat, 100);
  EXPECT_EQ(ws.Retorno.Msg, "Autorizado o uso da NF-e");
  EXPECT_EQ(ws.Retorno.ChaveNFe, nota.NumID());
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_EQ(nota.NFe.procNFe.nProt.size(), 15u);
  EXPECT_EQ(nota.NFe.procNFe.nProt, ws.Retorno.Protocolo);
  // The stored XML becomes the nfeProc, starting at byte 0 with the declaration.
  EXPECT_EQ(nota.XMLOriginal().find("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\""), 0u);
  EXPECT_EQ(engine.Status(), StatusNFeEngine::stIdle);

  // The exchange files carry the lot and the receipt; the authorized note lands in its folder.
  const auto docs = pasta / "Docs";
  const std::string recibo = ws.Enviar.Recibo;
  // The lot's send and answer files are named by lot number "7"; the poll request and its answer
  // are named by the receipt.
  for (const std::string& nome : std::vector<std::string>{"7-env-lot.xml", "7-rec.xml", recibo + "-ped-rec.xml", recibo + "-pro-rec.xml"})
    EXPECT_TRUE(std::filesystem::exists(docs / nome)) << nome;
  EXPECT_NE(LerArquivo(docs / "7-env-lot.xml").find("<idLote>7</idLote><indSinc>0</indSinc><NFe xmlns"),
            std::string::npos);
  EXPECT_EQ(LerArquivo(nota.NomeArq), nota.XMLOriginal());
  // The authorized note is saved under its key followed by "-nfe.xml".
  EXPECT_EQ(std::filesystem::path(nota.NomeArq).filename(), nota.NumID() + "-nfe.xml");
}

TEST_F(Autorizacao, ReceiptStillInProcessingAfterTheLastTryFails) {
  IniciarSimulador({"async-105=10"});
  // With two tries set, the receipt is still polled three times with the same waits before the
  // in-processing answer turns into a failure.
  engine.Configuracoes().WebServices().setTentativas(2);
  NotaFiscal& nota = NovaNota(102);
  EXPECT_EQ(Falha([&] { engine.Enviar("8"); }), "Lote em processamento");
  EXPECT_EQ(Requisicoes("NFeRetRecepcao"), 3);
  EXPECT_EQ(esperas, (std::vector<int>{2500, 1500, 1500}));
  EXPECT_FALSE(nota.Confirmada());
  EXPECT_EQ(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(engine.Status(), StatusNFeEngine::stIdle);
}

TEST_F(Autorizacao, BatchWithOneAuthorizedAndOneDenied) {
  IniciarSimulador({"deny=202"});
  NotaFiscal& autorizada = NovaNota(201);
  NotaFiscal& negada = NovaNota(202);
  ASSERT_TRUE(engine.Enviar("9"));
  EXPECT_TRUE(autorizada.Confirmada());
  EXPECT_EQ(negada.cStat(), 302);
  // Denial status 302 comes with a protocol, yet the denied note gets no nfeProc.
  EXPECT_EQ(negada.NFe.procNFe.nProt.size(), 15u);  // a denial uses the number: it has a protocol
  // The message lists each unconfirmed note as number->status-reason, with lines ending in CRLF.
  EXPECT_EQ(engine.WebServices().Retorno.Msg,
            "Autorizado o uso da NF-e\r\nNota(s) não confirmadas:\r\n"
            "202->302-Uso Denegado: Irregularidade fiscal do destinatario\r\n");
  EXPECT_NE(autorizada.XMLOriginal().find("<nfeProc"), std::string::npos);
  EXPECT_EQ(negada.XMLOriginal().find("<nfeProc"), std::string::npos);
}

TEST_F(Autorizacao, SynchronousNFCeIsAuthorizedWithoutReceipt) {
  IniciarSimulador();
  engine.Configuracoes().Geral().ModeloDF = moNFCe;
  NotaFiscal& nota = NovaNota(301, 65);
  // The model forces the synchronous road even though false is passed, so no receipt is polled and
  // no wait happens.
  ASSERT_TRUE(engine.Enviar("10", true, /*Sincrono=*/false));  // NFC-e is always synchronous
  EXPECT_TRUE(engine.WebServices().Enviar.Sincrono);
  EXPECT_EQ(Requisicoes("NFeRetRecepcao"), 0);
  EXPECT_TRUE(esperas.empty());
  EXPECT_EQ(engine.WebServices().Enviar.cStat, 100);
  EXPECT_TRUE(engine.WebServices().Enviar.Recibo.empty());
  EXPECT_EQ(engine.WebServices().Enviar.Protocolo, nota.NFe.procNFe.nProt);
  EXPECT_TRUE(nota.Confirmada());
  EXPECT_NE(nota.XMLOriginal().find("<nfeProc"), std::string::npos);
  // A synchronous answer is saved by lot number as "-pro-lot", and the lot carries indSinc 1.
  EXPECT_TRUE(std::filesystem::exists(pasta / "Docs" / "10-pro-lot.xml"));
  EXPECT_NE(LerArquivo(pasta / "Docs" / "10-env-lot.xml").find("<indSinc>1</indSinc>"), std::string::npos);
}

TEST_F(Autorizacao, SynchronousRequestAnsweredWithAReceiptIsPolled) {
  // "sync-103" answers a synchronous request with a receipt (103), which leads to one poll; that
  // answer is saved under the receipt.
  IniciarSimulador({"sync-103"});
  NotaFiscal& nota = NovaNota(401);
  ASSERT_TRUE(engine.Enviar("11", true, /*Sincrono=*/true));
  EXPECT_EQ(engine.WebServices().Enviar.cStat, 103);
  EXPECT_EQ(Requisicoes("NFeRetRecepcao"), 1);
  EXPECT_TRUE(nota.Confirmada());
  const std::string recibo = engine.WebServices().Enviar.Recibo;
  EXPECT_TRUE(std::filesystem::exists(pasta / "Docs" / (recibo + "-pro-rec.xml")));  // the answer, by its receipt
}

TEST_F(Autorizacao, WrongDigestOfTheProtocol) {
  // "wrong-digval" returns a protocol whose digVal does not match the note's signature digest, and
  // Enviar throws with the note's key.
  IniciarSimulador({"wrong-digval"});
  NotaFiscal& nota = NovaNota(501);
  const std::string falha = Falha([&] { engine.Enviar("12", true, true); });
  EXPECT_EQ(falha, "DigestValue do documento " + nota.NumID() + " não confere.");
  EXPECT_FALSE(nota.Confirmada());

  // With digest checking off, the same mismatch is accepted and the differing digVal is kept in
  // procNFe.
  engine.Configuracoes().Geral().ValidarDigest = false;
  engine.NotasFiscais().Clear();
  NotaFiscal& outra = NovaNota(502);
  ASSERT_TRUE(engine.Enviar("13", true, true));
  EXPECT_TRUE(outra.Confirmada());
  EXPECT_NE(outra.NFe.procNFe.digVal, outra.NFe.signature.DigestValue);
}

TEST_F(Autorizacao, NfeProcHoldsTheSignedNFeAndTheProtocolByteForByte) {
  IniciarSimulador();
  std::string envelope;
  // Only the first envelope, the one carrying the lot, is kept.
  engine.OnTransmitted = [&](const std::string& e, int) { if (envelope.empty()) envelope = e; };
  NotaFiscal& nota = NovaNota(601);
  ASSERT_TRUE(engine.Enviar("14", true, true));

  const std::string nfeEnviada = Trecho(envelope, "<NFe xmlns", "</NFe>");
  const std::string protRecebido = Trecho(engine.WebServices().Enviar.RetornoWS, "<protNFe", "</protNFe>");
  ASSERT_FALSE(nfeEnviada.empty());
  ASSERT_FALSE(protRecebido.empty());
  // The nfeProc is the declaration and root followed by the NFe exactly as sent and the protNFe
  // exactly as received, with nothing reformatted.
  EXPECT_EQ(nota.XMLOriginal(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                                "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                                    nfeEnviada + protRecebido + "</nfeProc>");

  // Valid against the official schema, and the signature still verifies on its own.
  EXPECT_EQ(teste::validarContraSchema(nota.XMLOriginal(), "procNFe_v4.00.xsd"), "");
  std::string motivo;
  // The signature on infNFe must still verify inside the nfeProc.
  EXPECT_TRUE(engine.SSL.VerificarAssinatura(nota.XMLOriginal(), motivo, "infNFe")) << motivo;
#ifdef PRAVEX_XMLSEC1
  // When PRAVEX_XMLSEC1 is defined, the saved file is also checked by the xmlsec1 command line
  // against the test CA.
  const std::string cmd = std::string(PRAVEX_XMLSEC1) + " --verify --trusted-pem " + test::PkiFile("ca.pem") +
                          " --id-attr:Id infNFe " + nota.NomeArq + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // Passes only when the command exited normally with status 0.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
#endif
}

TEST_F(Autorizacao, NumberOrKeyAlreadyUsedIsRejected) {
  IniciarSimulador();
  NovaNota(701);
  ASSERT_TRUE(engine.Enviar("15", true, true));
  const std::string chave = engine.NotasFiscais()[0].NumID();

  // The same note again, then the same number under another key.
  engine.NotasFiscais().Clear();
  // Sending the same number with the same key gets 204.
  NovaNota(701);
  EXPECT_EQ(Falha([&] { engine.Enviar("16", true, true); }), "Rejeicao: Duplicidade de NF-e");
  EXPECT_EQ(engine.WebServices().Enviar.cStat, 204);
  engine.NotasFiscais().Clear();
  // Changing cNF changes the key, so the same number gets 539, and the message names the key
  // already authorized.
  NovaNota(701).NFe.ide.cNF = 87654321;
  EXPECT_EQ(Falha([&] { engine.Enviar("17", true, true); }),
            "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe: " + chave + "]");
  EXPECT_EQ(engine.WebServices().Enviar.cStat, 539);
}

TEST_F(Autorizacao, ProtocolGoesOnlyToTheDocumentOfItsKey) {
  IniciarSimulador({"async-105=1"});
  NotaFiscal& primeira = NovaNota(801);
  NotaFiscal& segunda = NovaNota(802);
  // The second argument turns printing off; each protocol must reach only the note whose key it
  // carries.
  ASSERT_TRUE(engine.Enviar("18", false));
  EXPECT_EQ(primeira.NFe.procNFe.chNFe, primeira.NumID());
  EXPECT_EQ(segunda.NFe.procNFe.chNFe, segunda.NumID());
  EXPECT_NE(primeira.NFe.procNFe.nProt, segunda.NFe.procNFe.nProt);
  EXPECT_NE(primeira.XMLOriginal().find(primeira.NFe.procNFe.nProt), std::string::npos);
  EXPECT_EQ(primeira.XMLOriginal().find(segunda.NFe.procNFe.nProt), std::string::npos);
}

// Refusals that come before anything is signed or sent.
TEST_F(Autorizacao, BatchRefusedBeforeSigning) {
  // An empty batch, 51 NF-e over the limit of 50, and 2 NFC-e over the limit of 1 are each
  // refused.
  struct Caso {
    int notas;
    ModeloDF modelo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {0, moNFe, "ERRO: Nenhuma NF-e adicionada ao Lote"},
      {51, moNFe, "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"},
      {2, moNFCe, "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"},
  };
  for (const Caso& c : casos) {
    engine.NotasFiscais().Clear();
    // Clearing the log keeps the request count to the current case.
    log.clear();
    engine.Configuracoes().Geral().ModeloDF = c.modelo;
    for (int i = 0; i < c.notas; ++i) NovaNota(900 + i, c.modelo == moNFCe ? 65 : 55);
    EXPECT_EQ(Falha([&] { engine.Enviar("19"); }), c.mensagem);
    // Nothing was signed and no lot request went out.
    for (int i = 0; i < c.notas; ++i) EXPECT_TRUE(engine.NotasFiscais()[i].XMLAssinado().empty());
    EXPECT_EQ(Requisicoes("NFeRecepcao"), 0);
  }
}

TEST_F(Autorizacao, DocumentOfAnotherEnvironmentIsNotSent) {
  IniciarSimulador();
  // A production note under the configured homologation is refused before the lot file is written.
  NovaNota(1001).NFe.ide.tpAmb = taProducao;
  EXPECT_EQ(Falha([&] { engine.Enviar("20"); }),
            "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
  EXPECT_FALSE(std::filesystem::exists(pasta / "Docs" / "20-env-lot.xml"));
}

TEST_F(Autorizacao, PrintsEveryAuthorizedDocument) {
  // Records the key of each note given to ImprimirDANFE.
  struct Impressora : DANFEInterface {
    std::vector<std::string> impressas;
    void ImprimirDANFE(NotaFiscal& n) override { impressas.push_back(n.NumID()); }
    void ImprimirDANFEPDF(NotaFiscal&) override {}
    std::string ArquivoPDF() const override { return {}; }
    TpImp TipoDANFE() const override { return tiRetrato; }
  } impressora;
  IniciarSimulador({"deny=1102"});
  engine.DANFE = &impressora;
  NotaFiscal& autorizada = NovaNota(1101);
  NovaNota(1102);
  ASSERT_TRUE(engine.Enviar("21"));
  // With printing on by default, only the authorized note is printed and the denied 1102 is not.
  EXPECT_EQ(impressora.impressas, std::vector<std::string>{autorizada.NumID()});

  impressora.impressas.clear();
  engine.NotasFiscais().Clear();
  NovaNota(1103);
  ASSERT_TRUE(engine.Enviar("22", /*Imprimir=*/false));
  EXPECT_TRUE(impressora.impressas.empty());
  // The printer object is local to this test, so the engine's pointer is cleared before the
  // printer goes out of scope.
  engine.DANFE = nullptr;
}

// The engine's configuration reaches every client, and the status service's mean time comes back to it.
TEST_F(Autorizacao, StatusServiceAdjustsTheWaitBeforeTheReceipt) {
  // "tmed=3" gives a mean time of 3 seconds, which becomes a 3000 ms wait before the receipt when
  // adjusting is on.
  IniciarSimulador({"tmed=3"});
  engine.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
  ASSERT_TRUE(engine.WebServices().StatusServico.Executar());
  EXPECT_EQ(engine.Configuracoes().WebServices().AguardarConsultaRet, 3000);
  NovaNota(1201);
  ASSERT_TRUE(engine.Enviar("23"));
  EXPECT_EQ(esperas.front(), 3000);
}

TEST(EnviNFe, CutsEveryElementAsWritten) {
  const std::string texto = "<a><protNFe versao=\"4.00\"><x>1</x></protNFe><protNFeX/><protNFe/></a>";
  // Only elements named exactly protNFe are cut, self-closing ones included, and protNFeX is
  // skipped; each element is returned as written.
  EXPECT_EQ(webservices::RecortarElementos(texto, "protNFe"),
            (std::vector<std::string>{"<protNFe versao=\"4.00\"><x>1</x></protNFe>", "<protNFe/>"}));
  // RecortarNFe returns the NFe element with its attributes as written.
  EXPECT_EQ(webservices::RecortarNFe("<nfeProc><NFe xmlns=\"n\"><a/></NFe><protNFe/></nfeProc>"),
            "<NFe xmlns=\"n\"><a/></NFe>");
}

} // namespace
