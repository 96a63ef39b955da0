// EnviarEvento against the stand-in over mutual TLS: a note authorized and then cancelled, two
// correction letters, the authority's rejections left in the event's answer, and the failures that
// stop a batch before or after sending. Nothing but a registered event leaves a file.
#include "AutorizacaoFixture.h"

#include "engine/core/EDFeException.h"
#include "engine/key/ChaveAcesso.h"
#include "engine/xml/TextoXml.h"
#include "support/SchemaCheck.h"
#include "support/ScopedTimeZone.h"

#include <sys/wait.h>

using namespace pravex;
using pravex::teste::AutorizacaoFixture;
using pravex::teste::LerArquivo;

namespace {

// Returns the text from the first `inicio` through the first `fim` found after it, with both
// markers included, or an empty string when either marker is absent. For example,
// Trecho("a<x>1</x>b", "<x>", "</x>") gives "<x>1</x>". Only the first match counts.
std::string Trecho(const std::string& texto, const std::string& inicio, const std::string& fim) {
  const auto a = texto.find(inicio);
  const auto b = texto.find(fim, a);
  if (a == std::string::npos || b == std::string::npos) return {};
  return texto.substr(a, b + fim.size() - a);
}

// Each test gets its own `pasta`, stores events under its Eventos folder and keeps every
// transmitted envelope, so what was sent can be compared with what was stored.
class Eventos : public AutorizacaoFixture {
protected:
  // The base SetUp must run first because it prepares `engine` and `pasta`. The hook appends
  // envelopes in sending order, so `envelopes.back()` is the latest one and an empty vector means
  // nothing was transmitted.
  void SetUp() override {
    AutorizacaoFixture::SetUp();
    auto& arquivos = engine.Configuracoes().Arquivos();
    arquivos.PathEvento = (pasta / "Eventos").string();
    arquivos.SalvarEvento = true;
    engine.OnTransmitted = [this](const std::string& envelope, int) { envelopes.push_back(envelope); };
  }

  // A note of number `nNF` authorized by the stand-in; it stays loaded.
  std::string Autorizar(int nNF) {
    NovaNota(nNF);
    // The authorized note sits at index 0, and the key returned here is the one later expected
    // inside event Ids and file names.
    EXPECT_TRUE(engine.Enviar(std::to_string(nNF), false, true));
    return engine.NotasFiscais()[0].NumID();
  }

  // Appends one event to the batch with the given type, key, sequence and the current local time.
  // It fills both the justification and the correction text, so one helper serves both
  // cancellations and correction letters. With the default empty key and sequence 0, the engine
  // completes the event from the loaded note; the first test expects such a cancellation to come
  // out with sequence 01.
  ItemEvento& NovoEvento(TpEvento tipo, const std::string& chave = "", int seq = 0) {
    ItemEvento& item = engine.EventoNFe().Evento.emplace_back();
    item.InfEvento.tpEvento = tipo;
    item.InfEvento.chNFe = chave;
    item.InfEvento.nSeqEvento = seq;
    item.InfEvento.dhEvento = DateTime::nowLocal();
    item.InfEvento.detEvento.xJust = "Erro de digitacao da NF-e.";
    item.InfEvento.detEvento.xCorrecao = "Peso bruto correto: 12,5 kg";
    return item;
  }

  // Collects every regular file under Eventos at any depth. The existence check makes the result
  // empty, rather than an error, before anything has been saved.
  std::vector<std::filesystem::path> ArquivosDeEvento() const {
    std::vector<std::filesystem::path> r;
    if (std::filesystem::exists(pasta / "Eventos"))
      for (const auto& e : std::filesystem::recursive_directory_iterator(pasta / "Eventos"))
        if (e.is_regular_file()) r.push_back(e.path());
    return r;
  }

  // Holds the shared body of the tests in which the simulator misbehaves; it is defined after
  // them.
  void FalhaSemArquivo(const std::string& cenario, const std::string& falhaEsperada);

  // Holds every envelope passed to the transport since SetUp, in sending order.
  std::vector<std::string> envelopes;
};

TEST_F(Eventos, AuthorizedNoteIsCancelledAndItsProcEventoIsComposedByteForByte) {
  IniciarSimulador();
  const std::string chave = Autorizar(801);
  engine.EventoNFe().Clear();
  NovoEvento(teCancelamento);  // key, author and protocol come from the loaded note
  // The authorization already produced envelopes, so the list is emptied to leave exactly the
  // event's envelope.
  envelopes.clear();
  ASSERT_TRUE(engine.EnviarEvento(1));

  const ItemEvento& evento = engine.EventoNFe().Evento[0];
  const RetInfEvento& ret = evento.RetInfEvento;
  // The batch carries its own status, separate from the 135 in the event's answer.
  EXPECT_EQ(engine.WebServices().EnvEvento.cStat, 128);
  EXPECT_EQ(ret.cStat, 135);
  EXPECT_EQ(ret.xMotivo, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(ret.nProt.size(), 15u);
  // The event Id is "ID", then event type 110111, then the 44-digit key, then the two-digit
  // sequence.
  EXPECT_EQ(evento.InfEvento.Id, "ID110111" + chave + "01");
  // The stored file is named after the Id without its "ID" prefix.
  const std::filesystem::path arquivo = pasta / "Eventos" / ("110111" + chave + "01-procEventoNFe.xml");
  EXPECT_EQ(ret.NomeArquivo, arquivo.string());
  EXPECT_EQ(evento.NomeArquivo, arquivo.string());

  // The signed event as sent and the answer's infEvento as received.
  ASSERT_EQ(envelopes.size(), 1u);
  const std::string enviado = Trecho(envelopes[0], "<evento xmlns", "</evento>");
  const std::string recebido = Trecho(engine.WebServices().EnvEvento.RetWS, "<infEvento", "</infEvento>");
  ASSERT_FALSE(enviado.empty());
  ASSERT_FALSE(recebido.empty());
  // The expected procEventoNFe is the XML declaration and root, then the signed event exactly as
  // it went out, then the received infEvento inside a retEvento wrapper. Any re-serialization of
  // either part would break this byte comparison.
  const std::string esperado = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
                               "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                               enviado + "<retEvento versao=\"1.00\">" + recebido + "</retEvento></procEventoNFe>";
  EXPECT_EQ(ret.XML, esperado);
  EXPECT_EQ(LerArquivo(arquivo), esperado);
  // An empty string from the schema check means the document is valid.
  EXPECT_EQ(teste::validarContraSchema(esperado, "procEventoNFe_v1.00.xsd"), "");
#ifdef PRAVEX_XMLSEC1
  // Checks the stored file's signature against the test CA. The --id-attr option names infEvento's
  // Id as the reference target, output is discarded, and only the exit status counts.
  const std::string cmd = std::string(PRAVEX_XMLSEC1) + " --verify --trusted-pem " + test::PkiFile("ca.pem") +
                          " --id-attr:Id infEvento " + arquivo.string() + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // std::system returns a wait status, so a normal exit must be confirmed before the exit code is
  // read.
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
#endif

  // The stored file reads back for printing.
  EventoNFe lido;
  lido.LerXML(arquivo.string());
  ASSERT_EQ(lido.Evento.size(), 1u);
  EXPECT_EQ(lido.Evento[0].InfEvento.chNFe, chave);
  EXPECT_EQ(lido.Evento[0].InfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(lido.Evento[0].InfEvento.detEvento.xJust, "Erro de digitacao da NF-e.");
  EXPECT_EQ(lido.Evento[0].RetInfEvento.nProt, ret.nProt);
  EXPECT_EQ(lido.Evento[0].RetInfEvento.cStat, 135);

  // The authority now reports the note cancelled.
  EXPECT_TRUE(engine.Consultar(chave));
  EXPECT_EQ(engine.WebServices().Consulta.cStat, 101);
}

TEST_F(Eventos, RejectedEventsStayInTheirAnswerAndSaveNothing) {
  IniciarSimulador();
  const std::string chave = Autorizar(802);
  engine.EventoNFe().Clear();
  NovoEvento(teCancelamento);
  // One good cancellation is sent first, giving a baseline of one saved file that the rejections
  // must leave unchanged.
  ASSERT_TRUE(engine.EnviarEvento(2));
  ASSERT_EQ(ArquivosDeEvento().size(), 1u);

  struct Caso {
    const char* nome;
    std::string chave;
    int cStat;
    const char* xMotivo;
  };
  // Builds a key for a note number never authorized, which the simulator does not know.
  const std::string desconhecida =
      GerarChaveAcesso(35, "12345678000195", 1, 55, 11223344, 1, 999999, DateTime::nowLocal());
  const Caso casos[] = {
      {"second cancellation", chave, 218, "Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ"},
      {"unknown key", desconhecida, 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ"},
  };
  // With no note loaded, the engine cannot fill in the author or the protocol, so each case sets
  // them by hand.
  engine.NotasFiscais().Clear();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    engine.EventoNFe().Clear();
    ItemEvento& item = NovoEvento(teCancelamento, c.chave);
    item.InfEvento.CNPJ = "12345678000195";
    item.InfEvento.detEvento.nProt = "135000000000001";
    EXPECT_TRUE(engine.EnviarEvento(3));  // the batch was processed
    const RetInfEvento& ret = engine.EventoNFe().Evento[0].RetInfEvento;
    EXPECT_EQ(ret.cStat, c.cStat);
    EXPECT_EQ(ret.xMotivo, c.xMotivo);
    // A rejected event gets no file name and no composed XML.
    EXPECT_TRUE(ret.NomeArquivo.empty());
    EXPECT_TRUE(ret.XML.empty());
    EXPECT_EQ(ArquivosDeEvento().size(), 1u);
  }
}

TEST_F(Eventos, TwoCorrectionLettersGetSequencesOneAndTwo) {
  IniciarSimulador();
  const std::string chave = Autorizar(803);
  // Each round sends a new batch number, 11 and then 12.
  for (int seq : {1, 2}) {
    engine.EventoNFe().Clear();
    NovoEvento(teCCe, chave, seq);
    ASSERT_TRUE(engine.EnviarEvento(10 + seq));
    const ItemEvento& evento = engine.EventoNFe().Evento[0];
    EXPECT_EQ(evento.RetInfEvento.cStat, 135);
    // The sequence is written with two digits, and type 110110 sets correction letters apart from
    // cancellations.
    const std::string nome = "110110" + chave + (seq == 1 ? "01" : "02") + "-procEventoNFe.xml";
    EXPECT_EQ(evento.RetInfEvento.NomeArquivo, (pasta / "Eventos" / nome).string());
    EXPECT_TRUE(std::filesystem::exists(pasta / "Eventos" / nome));
    EXPECT_EQ(teste::validarContraSchema(evento.RetInfEvento.XML, "procEventoNFe_v1.00.xsd"), "");
    EXPECT_NE(evento.RetInfEvento.XML.find(std::string(kCondicaoUsoCCeSemAcentos)), std::string::npos);
  }
  // The batch file name follows the number last passed to EnviarEvento, 10 + 2 = 12, with a "-cce"
  // suffix.
  EXPECT_EQ(engine.EventoNFe().ObterNomeArquivo(), "12-cce.xml");

  // The same sequence again is a duplicate; nothing more is saved.
  engine.EventoNFe().Clear();
  NovoEvento(teCCe, chave, 1);
  // Sequence 1 is already registered, so the answer is 573 and the file count stays at two.
  ASSERT_TRUE(engine.EnviarEvento(13));
  EXPECT_EQ(engine.EventoNFe().Evento[0].RetInfEvento.cStat, 573);
  EXPECT_EQ(engine.EventoNFe().Evento[0].RetInfEvento.xMotivo, "Rejeicao: Duplicidade de Evento");
  EXPECT_EQ(ArquivosDeEvento().size(), 2u);
}

// The event's moment is the workstation clock's instant on the clock of São Paulo, whatever zone the
// workstation is set to; the authority refuses one dated beyond its tolerance in the future (578).
TEST_F(Eventos, EventMomentIsAnInstantAndTheAuthorityRefusesOneInTheFuture) {
  IniciarSimulador();
  const std::string chave = Autorizar(806);
  struct Caso {
    const char* nome;
    const char* zona;
    long long adiante; // seconds
    int cStat;
    const char* xMotivo;
  };
  const char* registrado = "Evento registrado e vinculado a NF-e";
  const Caso casos[] = {
      {"clock of a machine set to UTC", "UTC", 0, 135, registrado},
      {"clock of a machine set to Manaus", "America/Manaus", 0, 135, registrado},
      {"four minutes ahead, within the tolerance", "UTC", 4 * 60, 135, registrado},
      {"ten minutes ahead", "America/Sao_Paulo", 10 * 60, 578,
       "Rejeicao: A data do evento nao pode ser maior que a data do processamento"},
  };
  // One counter shared across all cases gives every letter a fresh sequence, so no case is refused
  // as a duplicate.
  int seq = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Sets the process time zone for this iteration only, so the workstation appears to be in that
    // zone.
    const test::ScopedTimeZone zona(c.zona);
    engine.EventoNFe().Clear();
    ItemEvento& item = NovoEvento(teCCe, chave, ++seq);
    const DateTime agora = DateTime::nowLocal();
    // Moves the current wall-clock time forward by `adiante` seconds. The offset is copied from
    // `agora` so that the shifted moment still names the same zone.
    DateTime momento = DateTime::fromWallSeconds(agora.wallSeconds() + c.adiante);
    momento.utcOffsetMinutes = agora.utcOffsetMinutes;
    item.InfEvento.dhEvento = momento;
    ASSERT_TRUE(engine.EnviarEvento(20 + seq));
    // Whatever the workstation's zone, the dhEvento that is sent must be the same instant on São
    // Paulo's clock with a fixed -03:00 suffix. For example, 12:00 in UTC goes out as 09:00-03:00.
    const DateTime emSP = NoFusoDaUF("SP", momento);
    EXPECT_EQ(Trecho(envelopes.back(), "<dhEvento>", "</dhEvento>"),
              "<dhEvento>" + emSP.isoDateTime() + "-03:00</dhEvento>");
    const RetInfEvento& ret = engine.EventoNFe().Evento[0].RetInfEvento;
    EXPECT_EQ(ret.cStat, c.cStat);
    EXPECT_EQ(ret.xMotivo, c.xMotivo);
  }
}

TEST_F(Eventos, CancellationAfterTheDeadlineIsRegisteredWith155) {
  // The "cancel-late" scenario makes the late cancellation come back as 155, which still counts as
  // registered, so its file is saved.
  IniciarSimulador({"cancel-late"});
  const std::string chave = Autorizar(804);
  engine.EventoNFe().Clear();
  NovoEvento(teCancelamento);
  ASSERT_TRUE(engine.EnviarEvento(4));
  EXPECT_EQ(engine.EventoNFe().Evento[0].RetInfEvento.cStat, 155);
  EXPECT_TRUE(std::filesystem::exists(pasta / "Eventos" / ("110111" + chave + "01-procEventoNFe.xml")));
}

TEST_F(Eventos, WrongAuthorOrProtocolIsRejected) {
  IniciarSimulador();
  const std::string chave = Autorizar(805);
  // With no note loaded, the engine sends the author and the protocol set below.
  engine.NotasFiscais().Clear();
  struct Caso {
    const char* autor;
    const char* nProt;
    int cStat;
  };
  // A protocol of the expected 15-character form, "135" followed by twelve zeros, used when a case
  // leaves nProt empty.
  const std::string protocolo = "135" + std::string(12, '0');
  // A foreign issuer CNPJ is refused with 574. The right CNPJ with a protocol that is not the
  // note's is refused with 222.
  for (const Caso& c : {Caso{"11222333000181", "", 574}, Caso{"12345678000195", "135000000000009", 222}}) {
    SCOPED_TRACE(c.cStat);
    engine.EventoNFe().Clear();
    ItemEvento& item = NovoEvento(teCancelamento, chave);
    item.InfEvento.CNPJ = c.autor;
    item.InfEvento.detEvento.nProt = *c.nProt ? c.nProt : protocolo;
    ASSERT_TRUE(engine.EnviarEvento(5));
    EXPECT_EQ(engine.EventoNFe().Evento[0].RetInfEvento.cStat, c.cStat);
  }
  EXPECT_TRUE(ArquivosDeEvento().empty());
}

TEST_F(Eventos, BadInputIsRefusedBeforeAnythingIsSent) {
  IniciarSimulador();
  // A key with a valid check digit for a note never sent; every case here is refused before
  // transmission.
  const std::string chave =
      GerarChaveAcesso(35, "12345678000195", 1, 55, 11223344, 1, 999998, DateTime::nowLocal());
  std::string chaveErrada = chave;
  // Swapping the last digit between 0 and 1 always changes the check digit, so the key fails
  // whatever that digit was.
  chaveErrada.back() = chaveErrada.back() == '0' ? '1' : '0';
  struct Caso {
    const char* nome;
    TpEvento tipo;
    std::string chave, texto;
    int seq;
    std::string falha;  // the start of the message
  };
  const Caso casos[] = {
      {"short correction", teCCe, chave, "Curta demais.", 1, "Falha na validação dos dados do Evento: "},
      {"long correction", teCCe, chave, std::string(1001, 'x'), 1, "Falha na validação dos dados do Evento: "},
      {"short justification", teCancelamento, chave, "Curta demais.", 1, "Falha na validação dos dados do Evento: "},
      {"long justification", teCancelamento, chave, std::string(256, 'x'), 1,
       "Falha na validação dos dados do Evento: "},
      {"wrong check digit", teCCe, chaveErrada, "Peso bruto correto: 12,5 kg", 1,
       "Falha na validação dos dados do Evento: Chave de NF-e inválida"},
      {"sequence above 99", teCCe, chave, "Peso bruto correto: 12,5 kg", 100,
       "Falha na validação da Mensagem do Evento: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    engine.EventoNFe().Clear();
    ItemEvento& item = NovoEvento(c.tipo, c.chave, c.seq);
    item.InfEvento.CNPJ = "12345678000195";
    item.InfEvento.detEvento.nProt = "135000000000001";
    // Both texts take the case's value, so whichever field the event type reads is the one under
    // test.
    item.InfEvento.detEvento.xCorrecao = c.texto;
    item.InfEvento.detEvento.xJust = c.texto;
    // Only the start of the failure message is compared, since the rest varies from case to case.
    const std::string falha = Falha([&] { engine.EnviarEvento(6); });
    EXPECT_EQ(falha.substr(0, c.falha.size()), c.falha) << falha;
  }
  // No case reached the transport, and the Eventos folder was never created.
  EXPECT_TRUE(envelopes.empty());
  EXPECT_FALSE(std::filesystem::exists(pasta / "Eventos"));

  engine.EventoNFe().Clear();
  EXPECT_EQ(Falha([&] { engine.EnviarEvento(7); }), "ERRO: Nenhum Evento adicionado ao Lote");
  // Twenty-one events, one more than the twenty named in the message.
  for (int i = 0; i < 21; ++i) NovoEvento(teCCe, chave, 1);
  EXPECT_EQ(Falha([&] { engine.EnviarEvento(7); }),
            "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");
}

TEST_F(Eventos, CancellationWithoutProtocolAsksTheAuthorityForIt) {
  IniciarSimulador();
  const std::string chave = Autorizar(807);
  // The protocol is kept and then cleared on the loaded note, so the engine has to obtain it by
  // itself.
  const std::string protocolo = engine.NotasFiscais()[0].NFe.procNFe.nProt;
  engine.NotasFiscais()[0].NFe.procNFe.nProt.clear();
  engine.EventoNFe().Clear();
  NovoEvento(teCancelamento);
  ASSERT_TRUE(engine.EnviarEvento(10));
  // Exactly one consultation supplied the missing protocol, which was copied into the event before
  // sending.
  EXPECT_EQ(Requisicoes("NFeConsulta"), 1);
  EXPECT_EQ(engine.EventoNFe().Evento[0].InfEvento.detEvento.nProt, protocolo);
  EXPECT_EQ(engine.EventoNFe().Evento[0].RetInfEvento.cStat, 135);
}

TEST_F(Eventos, BatchNotProcessedRaisesTheAuthorityReason) {
  // The stand-in refuses a bad batch before looking at its events; here its answer comes through the
  // transport seam, as a real authority would give it to a batch it could not process.
  engine.OnTransmit = [](const std::string&, const std::string&, const std::string&, const std::string&,
                         std::string& resposta, int& http, int& erro) {
    // The transport hook replaces the simulator entirely. It returns a batch status of 489 with no
    // per-event answer, and sets HTTP 200 with error 0 so the delivery itself looks normal.
    resposta = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
               "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\"><retEnvEvento "
               "versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>11</idLote><tpAmb>2</tpAmb>"
               "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>489</cStat><xMotivo>Rejeicao: CNPJ informado "
               "invalido</xMotivo></retEnvEvento></nfeResultMsg></soap12:Body></soap12:Envelope>";
    http = 200;
    erro = 0;
  };
  const std::string chave = GerarChaveAcesso(35, "12345678000195", 1, 55, 11223344, 1, 31, DateTime::nowLocal());
  NovoEvento(teCCe, chave, 1).InfEvento.CNPJ = "12345678000195";
  // The batch's reason becomes the exact failure message, and its status is still recorded on the
  // client.
  EXPECT_EQ(Falha([&] { engine.EnviarEvento(11); }), "Rejeicao: CNPJ informado invalido");
  EXPECT_EQ(engine.WebServices().EnvEvento.cStat, 489);
  EXPECT_FALSE(std::filesystem::exists(pasta / "Eventos"));
}

TEST_F(Eventos, EventOfANoteThatIsNotLoadedFails) {
  IniciarSimulador();
  Autorizar(806);
  engine.EventoNFe().Clear();
  // A valid key that is not the loaded note's. With no author or protocol set, the engine looks
  // for the note and fails.
  const std::string outra = GerarChaveAcesso(35, "12345678000195", 1, 55, 11223344, 1, 5, DateTime::nowLocal());
  NovoEvento(teCCe, outra);
  EXPECT_EQ(Falha([&] { engine.EnviarEvento(8); }), "Não existe NFe com a chave [" + outra + "] carregada");
}

// A correction letter to a stand-in that misbehaves: the failure is raised and nothing is kept.
void Eventos::FalhaSemArquivo(const std::string& cenario, const std::string& falhaEsperada) {
  IniciarSimulador({cenario});
  // The timeout of 1000 is set below the 3000 in the "delay=3000" scenario, so that scenario ends
  // in a timeout.
  engine.Configuracoes().WebServices().setTimeOut(1000);
  engine.EventoNFe().Clear();
  ItemEvento& item = NovoEvento(teCCe, GerarChaveAcesso(35, "12345678000195", 1, 55, 11223344, 1, 999997,
                                                         DateTime::nowLocal()), 1);
  item.InfEvento.CNPJ = "12345678000195";
  const std::string falha = Falha([&] { engine.EnviarEvento(9); });
  EXPECT_NE(falha.find(falhaEsperada), std::string::npos) << falha;
  // No answer was parsed, so the event's status stays 0.
  EXPECT_EQ(engine.EventoNFe().Evento[0].RetInfEvento.cStat, 0);
  EXPECT_FALSE(std::filesystem::exists(pasta / "Eventos"));
}

// The "malformed" scenario cuts the answer short.
TEST_F(Eventos, AnswerCutShortSavesNothing) { FalhaSemArquivo("malformed", "Erro ao obter resposta do webservice."); }

TEST_F(Eventos, TimeOutSavesNothing) { FalhaSemArquivo("delay=3000", "Connection Time Out"); }

} // namespace
