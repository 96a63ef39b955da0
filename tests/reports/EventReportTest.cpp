// The event and voiding printouts: real PDFs read back with pdftotext, the key's bar code with zbarimg.
#include "support/NotaExemplo.h"

#include "engine/NFeEngine.h"
#include "engine/events/EventoNFe.h"
#include "engine/events/InutNFe.h"
#include "reports/DAInutReport.h"
#include "reports/DANFeEventReport.h"
#include "reports/DANFeReport.h"
#include "reports/danfe/DesenhoDANFE.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace pravex::reports {
namespace {

namespace fs = std::filesystem;
using teste::notaExemplo;

// Runs the command through popen and appends its standard output to the result in chunks of at
// most 4095 bytes. pclose, as the deleter, closes the pipe on return. A failed popen leaves p
// null, so the loop never runs and the result is empty. The exit status from pclose is dropped, so
// a failing tool shows up only as missing text.
std::string Executar(const std::string& comando) {
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(comando.c_str(), "r"), pclose);
  std::string saida;
  std::array<char, 4096> buf{};
  while (p && fgets(buf.data(), buf.size(), p.get())) saida += buf.data();
  return saida;
}

// Each test gets its own scratch folder, the example note and that note's access key, so every
// event built here points at the same note.
class EventReport : public testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests from sharing files. For example, pid
    // 4242 and test "X" give <tmp>/eventos-4242-X.
    pasta = fs::temp_directory_path() /
            ("eventos-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
    nota = notaExemplo();
    chave = chaveDoDocumento(nota);
  }
  // Removes the folder along with every PDF and PNG the test wrote into it.
  void TearDown() override { fs::remove_all(pasta); }

  // Builds one registered event for the fixture's key: the event itself, plus the authority's
  // reply with status 135, a protocol and a registration 5 seconds after the event. The
  // justification, the correction and the conditions of use are filled for any type. The tests
  // therefore check that the report prints only the block its type calls for, for example no
  // "CORREÇÃO" on a cancellation and no "JUSTIFICATIVA" on a correction letter.
  ItemEvento Evento(TpEvento tipo) const {
    ItemEvento item;
    InfEvento& inf = item.InfEvento;
    inf.tpEvento = tipo;
    inf.chNFe = chave;
    inf.cOrgao = 35;
    inf.tpAmb = taHomologacao;
    inf.dhEvento = {2024, 3, 15, 9, 30, 0};
    inf.nSeqEvento = 1;
    inf.versaoEvento = "1.00";
    // Id is "ID", then the type's code, the key and "01". For a cancellation the later test
    // expects this, minus the "ID", to be the PDF's name before "-procEventoNFe.pdf".
    inf.Id = "ID" + std::string(DescricaoEvento(tipo).codigo) + chave + "01";
    inf.detEvento.xJust = "Erro de digitacao da NF-e.";
    // The "|" separates two correction clauses, which the correction-letter test expects on
    // separate lines.
    inf.detEvento.xCorrecao = "Peso bruto correto: 12,5 kg|Volumes: 3";
    inf.detEvento.xCondUso = std::string(kCondicaoUsoCCeSemAcentos);
    item.RetInfEvento.cStat = 135;
    item.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
    item.RetInfEvento.nProt = "135240000654321";
    item.RetInfEvento.dhRegEvento = {2024, 3, 15, 9, 30, 5};
    return item;
  }

  // The text of the PDF, with the font's "fi" ligature spelled out.
  std::string Texto(const std::string& pdf) {
    // -raw keeps the text in content-stream order, so the multi-line fragments below match line by
    // line, and "-" sends the text to standard output. The single quotes keep a path with spaces
    // as one argument.
    std::string t = Executar("pdftotext -raw '" + pdf + "' -");
    // The search resumes at p, where the shorter replacement now sits; the replacement cannot
    // contain the searched bytes, so the loop ends once none remain.
    for (auto p = t.find("\xEF\xAC\x81"); p != std::string::npos; p = t.find("\xEF\xAC\x81", p)) t.replace(p, 3, "fi");
    return t;
  }

  fs::path pasta;
  NFe nota;
  std::string chave;
};

// The note is passed to the report, so the emitter and recipient blocks are printed with the
// note's names. The user option must come out after a dash.
TEST_F(EventReport, CancellationShowsTheNoteTheEventAndTheJustification) {
  EventoNFe eventos;
  eventos.Evento.push_back(Evento(teCancelamento));
  DANFeEventReport relatorio;
  relatorio.Opcoes.Usuario = "MARIA";
  const std::string pdf = (pasta / "cancelamento.pdf").string();
  relatorio.GerarPDF(eventos, {&nota}, pdf);

  const std::string t = Texto(pdf);
  for (const char* trecho :
       {"Não possui valor fiscal. Simples representação do evento indicado abaixo.",
        "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", "NOTA FISCAL ELETRÔNICA", "MODELO", "SÉRIE",
        "MÊS / ANO DA EMISSÃO", "CHAVE DE ACESSO", "HOMOLOGAÇÃO - SEM VALOR FISCAL", "15/03/2024 09:30:00",
        "135 - Evento registrado e vinculado a NF-e", "135240000654321", "15/03/2024 09:30:05", "110111",
        "EMITENTE", "DESTINATÁRIO / REMETENTE", "JUSTIFICATIVA\nErro de digitacao da NF-e.", "- MARIA", "PravexNFe"})
    EXPECT_NE(t.find(trecho), std::string::npos) << trecho << "\n" << t;
  // The key is printed in groups of four, so its first eight digits must appear as "dddd dddd".
  EXPECT_NE(t.find(chave.substr(0, 4) + " " + chave.substr(4, 4)), std::string::npos) << t;
  // The nine key digits from offset 25 must also be printed as three dot-separated groups of
  // three.
  EXPECT_NE(t.find(chave.substr(25, 3) + "." + chave.substr(28, 3) + "." + chave.substr(31, 3)), std::string::npos);
  EXPECT_NE(t.find(nota.emit.xNome), std::string::npos);
  EXPECT_NE(t.find(nota.dest.xNome), std::string::npos);
  // The event also carries a correction text, yet a cancellation must not print that block.
  EXPECT_EQ(t.find("CORREÇÃO"), std::string::npos);

  const std::string png = (pasta / "pagina").string();
  // -singlefile drops the page suffix, so the image is named exactly pagina.png, and 300 dpi gives
  // the reader enough resolution.
  Executar("pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + png + "'");
  // --raw prints only the decoded data, one line per code. A single bar code holding the key
  // therefore gives the key plus one newline.
  EXPECT_EQ(Executar("zbarimg -q --raw '" + png + ".png' 2>/dev/null"), chave + "\n");
}

// The event's moment and its registration are shown on the clock of the note's issuer (SP): one made
// by a workstation set to UTC, the other written by the authority at -03:00.
TEST_F(EventReport, MomentsOnTheClockOfTheIssuersState) {
  // The expected times depend on the key's state prefix being 35, since the report converts to the
  // issuer state's clock.
  ASSERT_EQ(chave.substr(0, 2), "35");
  EventoNFe eventos;
  eventos.Evento.push_back(Evento(teCCe));
  // Offset 0: 02:35:43 on 15 Dec in UTC is 23:35:43 on 14 Dec at -03:00, so the printed date moves
  // back a day.
  eventos.Evento[0].InfEvento.dhEvento = {2026, 12, 15, 2, 35, 43, 0, 0};
  // Already at -180 minutes (-03:00), so the registration prints unchanged, one second after the
  // event.
  eventos.Evento[0].RetInfEvento.dhRegEvento = {2026, 12, 14, 23, 35, 44, 0, -180};
  DANFeEventReport relatorio;
  const std::string pdf = (pasta / "carta.pdf").string();
  relatorio.GerarPDF(eventos, {&nota}, pdf);
  const std::string t = Texto(pdf);
  EXPECT_NE(t.find("14/12/2026 23:35:43"), std::string::npos) << t;
  EXPECT_NE(t.find("14/12/2026 23:35:44"), std::string::npos) << t;
  // The unconverted UTC hour must not leak into the page.
  EXPECT_EQ(t.find("02:35:43"), std::string::npos) << t;
}

// No note is given, so no emitter block appears.
TEST_F(EventReport, CorrectionLetterPutsEachClauseOnItsOwnLine) {
  EventoNFe eventos;
  ItemEvento cce = Evento(teCCe);
  // With status 0, neither the "0 - " status line nor an empty registration date (checked as a
  // year 1899) may appear.
  cce.RetInfEvento.cStat = 0;  // no status and no registration time are printed
  cce.RetInfEvento.dhRegEvento = {};
  eventos.Evento.push_back(cce);
  const std::string pdf = (pasta / "cce.pdf").string();
  DANFeEventReport().GerarPDF(eventos, {}, pdf);

  const std::string t = Texto(pdf);
  EXPECT_NE(t.find("CONDIÇÕES DE USO"), std::string::npos) << t;
  // The conditions text must break the line after "relacionado com:" before clause I, while "II -"
  // stays on the same line as the end of clause I.
  EXPECT_NE(t.find("relacionado com:\nI - as variaveis"), std::string::npos) << t;
  EXPECT_NE(t.find("prestacao; II - a correcao"), std::string::npos) << t;
  EXPECT_NE(t.find("CORREÇÃO\nPeso bruto correto: 12,5 kg\nVolumes: 3"), std::string::npos) << t;
  EXPECT_EQ(t.find("EMITENTE"), std::string::npos);
  EXPECT_EQ(t.find("0 - "), std::string::npos);
  EXPECT_EQ(t.find("/1899"), std::string::npos);
  EXPECT_EQ(t.find("JUSTIFICATIVA"), std::string::npos);
}

// Voiding works on a number range, not on a single note; numbers 15 to 18 of series 1 must print
// as "15 a 18".
TEST_F(EventReport, VoidingReceiptShowsTheRangeAndTheProtocol) {
  InutNFe inut;
  inut.Id = "ID352412345678000195550010000000150000000018";
  inut.cUF = 35;
  inut.ano = 24;
  inut.mod = 55;
  inut.serie = 1;
  inut.nNFIni = 15;
  inut.nNFFin = 18;
  inut.xJust = "Numeracao pulada|por falha no sistema";
  inut.RetInutNFe.cStat = 102;
  inut.RetInutNFe.xMotivo = "Inutilizacao de numero homologado";
  inut.RetInutNFe.cUF = 35;
  inut.RetInutNFe.dhRecbto = {2024, 3, 15, 10, 0, 0};
  inut.RetInutNFe.nProt = "135240000777777";
  DAInutReport relatorio;
  relatorio.Opcoes.Sistema = "PravexNFe";
  relatorio.Opcoes.Usuario = "JOAO";
  relatorio.Opcoes.PathPDF = (pasta / "PDF").string();
  // The method returns the path it wrote: PathPDF, then the Id without its "ID" prefix, then
  // "-procInutNFe.pdf".
  const std::string pdf = relatorio.ImprimirInutilizacaoPDF(inut, &nota);
  EXPECT_EQ(pdf, (pasta / "PDF" / "352412345678000195550010000000150000000018-procInutNFe.pdf").string());

  // The "|" in the justification becomes a line break, and the protocol and receipt time share one
  // line.
  const std::string t = Texto(pdf);
  for (const char* trecho :
       {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "Não possui valor fiscal, simples representação do fato indicado abaixo.",
        "EMITENTE", "NOME / RAZÃO SOCIAL", "INSCRIÇÃO ESTADUAL", "INUTILIZAÇÃO DE NUMERAÇÃO", "15 a 18",
        "102 - Inutilizacao de numero homologado", "135240000777777 15/03/2024 10:00:00",
        "JUSTIFICATIVA\nNumeracao pulada\npor falha no sistema", "DATA E HORA DA IMPRESSÃO:", "PravexNFe - JOAO"})
    EXPECT_NE(t.find(trecho), std::string::npos) << trecho << "\n" << t;
}

// The engine prints events only through the report component it points to. The file goes into that
// component's PathPDF, and ArquivoPDF reports the name it used.
TEST_F(EventReport, EnginePrintsThroughTheDanfeComponent) {
  NFeEngine engine;
  DANFeReport danfe;
  danfe.PathPDF = (pasta / "PDF").string();
  engine.DANFE = &danfe;
  engine.EventoNFe().Evento.push_back(Evento(teCancelamento));
  engine.ImprimirEventoPDF();
  const fs::path esperado = pasta / "PDF" / ("110111" + chave + "01-procEventoNFe.pdf");
  EXPECT_EQ(danfe.ArquivoPDF(), esperado.string());
  EXPECT_NE(Texto(esperado.string()).find("Erro de digitacao da NF-e."), std::string::npos);

  // With no component set, printing an event must throw rather than do nothing.
  engine.DANFE = nullptr;
  EXPECT_THROW(engine.ImprimirEvento(), EDFeException);
}

} // namespace
} // namespace pravex::reports
