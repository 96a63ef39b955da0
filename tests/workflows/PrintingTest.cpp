// Printing again on the issuer session: the DANFE of a note of "NF-e's de Saídas" found in the
// month of its authorization (or picked by the operator), and the PDF of the note last sent.
#include "WorkflowFixture.h"

#include "engine/core/EDFeException.h"
#include "workflows/NoteFolders.h"


#include <cctype>
#include <cstdio>
#include <fstream>

namespace pravex::workflows::test {
namespace fs = std::filesystem;

namespace {

// A command's standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string WithoutSpaces(std::string text) {
  std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
  return text;
}

// True when the PDF's first page is wider than tall.
bool Landscape(const std::string& pdf) {
  double width = 0, height = 0;
  const std::string info = Output("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Page size:");
  return at != std::string::npos && std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height) == 2 &&
         width > height;
}

} // namespace

class Printing : public WorkflowTest {
protected:
  // Authorizes demo order 1001 (its DANFE goes into a PDF) and keeps the note's key.
  void Issue() {
    Start();
    Select(List::Saidas, "CODIGO", 1001);
    Emissao().btnGerarEnviarNFeClick(Selected(List::Saidas));
    key = Order(1001).text("NFS_NF_CHAVEACESSO");
    ASSERT_EQ(key.size(), 44u) << op.texts().join(QStringLiteral(" | ")).toStdString();
    const DateTime now = DateTime::nowLocal();
    sentNote = MonthlyFolder(ModelNotesFolder(Home(), moNFe), now.year, now.month) + NoteFileName(key);
    ASSERT_TRUE(fs::exists(sentNote));
    fs::remove(Pdf());
    op = ScriptedOperator();
  }
  // The note's authorization date becomes 15 March 2024 and its row the selected one.
  void AuthorizedInMarch2024() {
    Exec("UPDATE EMP_NFS_RETORNO SET NFSR_DATA_AUTORIZACAO = '2024-03-15' WHERE NFSR_CHAVEACESSO = ?", {key});
    Select(List::NFs, "CODIGO", ReturnRecords(1001).front().integer("NFSR_ID"));
  }
  std::string MarchFolder() { return MonthlyFolder(ModelNotesFolder(Home(), moNFe), 2024, 3); }
  std::string Pdf() { return Home() + "/Arquivos NFe/PDF/" + key + "-nfe.pdf"; }
  // The PDF's text carries the authorization caption, the protocol number and the key.
  void ExpectDanfeOfTheNote() {
    ASSERT_TRUE(fs::exists(Pdf()));
    const std::string text = WithoutSpaces(Output("pdftotext '" + Pdf() + "' -"));
    EXPECT_NE(text.find(WithoutSpaces("PROTOCOLO DE AUTORIZAÇÃO DE USO")), std::string::npos);
    EXPECT_NE(text.find(ReturnRecords(1001).front().text("NFSR_RECIBO_PROTOCOLO")), std::string::npos);
    EXPECT_NE(text.find(key), std::string::npos);
  }
  bool AnyFileDialog() const {
    for (const ScriptedOperator::Shown& s : op.shown())
      if (s.kind == ScriptedOperator::Kind::OpenFile) return true;
    return false;
  }

  std::string key, sentNote;
};

TEST_F(Printing, ReprintFindsTheNoteInTheMonthOfItsAuthorizationAndPrintsInTheChosenOrientation) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  AuthorizedInMarch2024();
  struct Case {
    const char* suffix;  // the stored name after the key
    int orientation;     // " Orientação do DANFE "
    bool landscape;
  };
  for (const Case c : {Case{"-nfe.xml", 0, false}, Case{"-nfe.XML", 1, true}}) {
    SCOPED_TRACE(c.suffix);
    fs::remove_all(MarchFolder());
    fs::create_directories(MarchFolder());
    fs::copy_file(sentNote, MarchFolder() + key + c.suffix);
    S().EscolherOrientacaoDANFE(c.orientation == 1 ? tiPaisagem : tiRetrato);
    fs::remove(Pdf());

    Impressao().btn_ReimprimirClick(Selected(List::NFs));

    EXPECT_TRUE(op.shown().empty()) << op.texts().join(QStringLiteral(" | ")).toStdString();
    ExpectDanfeOfTheNote();
    EXPECT_EQ(Landscape(Pdf()), c.landscape);
  }
}

TEST_F(Printing, ReprintAsksForAMissingNoteAndACancelStopsSilently) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  AuthorizedInMarch2024();  // the note itself stays in the month it was sent in
  op.Cancel().Answer(QString::fromStdString(sentNote));

  Impressao().btn_ReimprimirClick(Selected(List::NFs));
  EXPECT_FALSE(fs::exists(Pdf()));
  Impressao().btn_ReimprimirClick(Selected(List::NFs));

  ASSERT_EQ(op.shown().size(), 2u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  for (const ScriptedOperator::Shown& s : op.shown()) {
    EXPECT_EQ(s.kind, ScriptedOperator::Kind::OpenFile);
    EXPECT_EQ(s.title.toStdString(), "Selecione o arquivo XML da NF-e");
    EXPECT_EQ(s.text.toStdString(), "Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");
    EXPECT_EQ(s.value.toStdString(), Home() + "/Arquivos NFe/");
  }
  ExpectDanfeOfTheNote();
}

TEST_F(Printing, ReprintInNFCeModeUsesTheReceiptWithTheConsumerCopy) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  Select(List::NFs, "CODIGO", ReturnRecords(1001).front().integer("NFSR_ID"));
  S().Settings().Modelo = moNFCe;
  S().Reports.DANFCeReport1.ViaConsumidor = false;
  op.Answer(QString::fromStdString(sentNote));  // not in the NFC-e folder
  Impressao().btn_ReimprimirClick(Selected(List::NFs));
  EXPECT_EQ(S().Engine().Configuracoes().Geral().ModeloDF, moNFCe);
  EXPECT_EQ(S().Reports.current, session::DanfeReports::Current::DANFCe);
  EXPECT_EQ(S().Reports.DANFCeReport1.TipoDANFE, tiNFCe);
  EXPECT_TRUE(S().Reports.DANFCeReport1.ViaConsumidor);
  ASSERT_EQ(op.shown().size(), 1u);
  EXPECT_EQ(op.shown()[0].value.toStdString(), Home() + "/Arquivos NFCe/");
  // Printed as the receipt, into the NFC-e folder.
  EXPECT_FALSE(fs::exists(Pdf()));
  const std::string receipt = Home() + "/Arquivos NFCe/PDF/" + key + "-nfe.pdf";
  ASSERT_TRUE(fs::exists(receipt));
  EXPECT_NE(Output("pdftotext '" + receipt + "' -").find("DOCUMENTO AUXILIAR DA NOTA FISCAL DE"), std::string::npos);
}

TEST_F(Printing, ReprintRefusesARowWithoutKeyAndAnEmptyList) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  const long long record = ReturnRecords(1001).front().integer("NFSR_ID");
  struct Case {
    const char* sql;
    const char* message;
  };
  for (const Case c : {Case{"UPDATE EMP_NFS_RETORNO SET NFSR_CHAVEACESSO = NULL", "NF-e selecionada não possui chave."},
                       Case{"DELETE FROM EMP_NFS_RETORNO", "Nenhuma NF-e selecionada."}}) {
    SCOPED_TRACE(c.message);
    op = ScriptedOperator();
    Exec(c.sql);
    if (Listed(List::NFs, "CODIGO", record)) Select(List::NFs, "CODIGO", record);
    else Unselect(List::NFs);

    Impressao().btn_ReimprimirClick(Selected(List::NFs));

    EXPECT_EQ(op.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(AnyFileDialog());
    EXPECT_FALSE(fs::exists(Pdf()));
  }
}

TEST_F(Printing, ReprintWithoutPrinterFailsBeforeWritingThePdf) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  Select(List::NFs, "CODIGO", ReturnRecords(1001).front().integer("NFSR_ID"));
  S().Danfe.PrintToPdf = false;
  try {
    Impressao().btn_ReimprimirClick(Selected(List::NFs));
    FAIL() << "printing without a printer must fail";
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "Não há impressora instalada!");
  }
  EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(Printing, GerarPdfWritesTheNoteLastSentUnderTheWaitWindow) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  Impressao().btnGerarPDFClick();

  EXPECT_TRUE(op.shown().empty()) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.waitOverlaysShown(), 1);
  EXPECT_FALSE(op.waitOverlayOpen());
  ExpectDanfeOfTheNote();
}

TEST_F(Printing, GerarPdfAsksForTheNoteWhenItsFileIsNotInTheFolderOfTheLastWorkflow) {
  ASSERT_NO_FATAL_FAILURE(Issue());
  S().Last.FolderYear = 2024;
  S().Last.FolderMonth = 3;
  const std::string notANote = Home() + "/outro.xml";
  std::ofstream(notANote) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsStatServ/>";
  op.Cancel().Answer(QString::fromStdString(notANote)).Answer(QString::fromStdString(sentNote));

  // Cancelled: nothing is written and nothing is shown.
  Impressao().btnGerarPDFClick();
  EXPECT_FALSE(fs::exists(Pdf()));
  EXPECT_EQ(op.waitOverlaysShown(), 0);
  // An XML without a note is an error, not a PDF made of nothing.
  try {
    Impressao().btnGerarPDFClick();
    FAIL() << "an XML without a note must fail";
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "NFe não encontrada no XML");
  }
  Impressao().btnGerarPDFClick();

  ASSERT_EQ(op.shown().size(), 3u);
  for (const ScriptedOperator::Shown& s : op.shown()) {
    EXPECT_EQ(s.title.toStdString(), "Selecione a NFE - Geração de PDF");
    EXPECT_EQ(s.text.toStdString(), "Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*");
    EXPECT_EQ(s.value.toStdString(), Home() + "/Arquivos NFe/");
  }
  EXPECT_EQ(op.waitOverlaysShown(), 1);
  EXPECT_FALSE(op.waitOverlayOpen());
  ExpectDanfeOfTheNote();
}

} // namespace pravex::workflows::test

namespace pravex::workflows::test {

// The voiding receipt is printed on the NF-e report; in NFC-e mode the receipt of the sale is the
// printer again afterwards on every road, a cancelled file dialog too.
TEST_F(Printing, InNFCeModeTheReceiptIsThePrinterAgainAfterTheVoidingsFileDialogIsCancelled) {
  Start();
  S().Settings().Modelo = moNFCe;
  S().UseDANFCeReport(tiNFCe, true);
  S().Paths();
  op.Cancel();
  Impressao().Button18Click(std::nullopt);
  ASSERT_EQ(op.shown().size(), 1u);
  EXPECT_EQ(op.shown()[0].title, QStringLiteral("Selecione a NFE - Imprimir Inutilização"));
  EXPECT_EQ(S().Reports.current, session::DanfeReports::Current::DANFCe);
  EXPECT_EQ(S().Reports.DANFCeReport1.PathPDF.toStdString(), Home() + "/Arquivos NFCe/PDF/");
}

} // namespace pravex::workflows::test
