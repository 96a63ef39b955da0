// The main window over the demo ERP database: start-up, the model switch, the settings page and
// file, the form of emission, the access-code guard, the CSC rule and the lists.
#include "ShellTestHome.h"

#include "shell/ResponsePanes.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

// Only guards: every test skips when the demo ERP database could not be made, marked by an empty
// DemoHome().
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (DemoHome().isEmpty()) GTEST_SKIP() << "the demo ERP database could not be made";
  }
};

TEST_F(MainWindowTest, StartsOnSaidasWithTheOrdersOfTheDemo) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  EXPECT_EQ(w.objectName(), QStringLiteral("F_PravexNFe"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pravex NF-e - V.26.01.29"));
  EXPECT_EQ(w.PageControl3->currentIndex(), F_PravexNFe::pgSaidas);
  // Thirteen tabs. Indexes 7, 9, 10, 11 and 12 (the engine pages, both "NFC-e" and "Testes") must
  // be hidden.
  const QStringList captions{"Saídas", "Entradas", "Xml Saídas", "Xml Entradas", "NF-e", "Nf-e's de Entradas",
                             "XML Resposta", "Engine_Configurações", "Configurações", "Engine_Botões", "NFC-e",
                             "NFC-e", "Testes"};
  ASSERT_EQ(w.PageControl3->count(), captions.size());
  for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(w.PageControl3->tabText(i), captions[i]) << i;
  for (int hidden : {7, 9, 10, 11, 12}) EXPECT_FALSE(w.PageControl3->isTabVisible(hidden)) << hidden;
  EXPECT_EQ(w.PageControl2->currentWidget(), static_cast<QWidget*>(w.PageControl2->memoLog));
  EXPECT_GT(w.Lists->GRIDNotas.rowCount(), 0);
  EXPECT_TRUE(w.Lists->GRIDNFe.isOpen());
  EXPECT_TRUE(w.Lists->GridEntradas.isOpen());
  EXPECT_EQ(w.Settings->CB_Usuario->itemText(0), QStringLiteral("0 - TODOS"));
  EXPECT_EQ(w.Settings->CB_Usuario->itemText(1), QStringLiteral("1 - ADMIN"));
  EXPECT_EQ(w.Settings->CB_Usuario->currentText(), QStringLiteral("0 - TODOS"));
  EXPECT_EQ(w.Settings->CBForEmis->currentText(), QStringLiteral(" 1 - NORMAL"));
  EXPECT_FALSE(w.Settings->gbImpressao->isVisibleTo(w.Settings));
  // With no printer installed, both reports hold this message as their printer name.
  EXPECT_EQ(w.Session().Reports.DANFeReport1.Impressora, QStringLiteral("Não há impressora instalada!"));
  EXPECT_EQ(w.Session().Reports.DANFCeReport1.Impressora, QStringLiteral("Não há impressora instalada!"));
  const auto& arquivos = w.Session().Engine().Configuracoes().Arquivos();
  // Every path lies under the demo home and ends with a slash.
  EXPECT_EQ(arquivos.PathNFe, (DemoHome() + QStringLiteral("/Arquivos NFe/NFE/")).toStdString());
  EXPECT_EQ(arquivos.PathInu, (DemoHome() + QStringLiteral("/Arquivos NFe/INUTILIZAÇÃO/")).toStdString());
  EXPECT_EQ(w.Session().Reports.DANFeReport1.PathPDF, DemoHome() + QStringLiteral("/Arquivos NFe/PDF/"));
  EXPECT_EQ(w.Session().Engine().Configuracoes().WebServices().UF(), "BA");
  // A clean start tells the operator nothing.
  EXPECT_TRUE(f.op.texts().isEmpty());
}

TEST_F(MainWindowTest, TipoDeEmissaoOneStartsInModel65AndSavingSwitchesBack) {
  // The settings file names its key in escaped form, with value 1, so the window starts in model
  // 65.
  WindowFixture f(QStringLiteral("[Geral]\nTipo%20de%20Emiss%E3o=1\n"));
  F_PravexNFe& w = *f.window;
  EXPECT_EQ(w.Session().Engine().Configuracoes().Geral().ModeloDF, moNFCe);
  EXPECT_EQ(w.Settings->RGTipoEmis->itemIndex(), 1);
  EXPECT_EQ(w.PageControl3->tabText(F_PravexNFe::pgNFs), QStringLiteral("NFC-e"));
  // Model 65 switches the grids to the 02 datasets, and the orders query is limited with FIRST
  // 3000.
  EXPECT_EQ(w.Lists->DBGrid_Notas->dataset(), &w.Lists->GRIDNotas02);
  EXPECT_TRUE(w.Lists->GRIDNotas02.query().sql.contains(QStringLiteral("FIRST 3000")));
  EXPECT_EQ(w.Lists->DBGrid_NFs->dataset(), &w.Lists->GRIDNFe02);
  EXPECT_TRUE(w.Lists->DBGrid_NFs->isColumnHidden(w.Lists->GRIDNFe02.columnOf(QStringLiteral("DEST_EMAIL"))));
  // Carta de correção and registry consultation are disabled in model 65.
  EXPECT_FALSE(w.Lists->btnCartaCorrecao->isEnabled());
  EXPECT_FALSE(w.Lists->btnConsultarCadastro->isEnabled());
  EXPECT_TRUE(w.Settings->Cb_QrCode->isEnabled());
  EXPECT_EQ(w.Session().Engine().Configuracoes().Geral().IdCSC(), "000001");
  EXPECT_EQ(w.Session().Engine().Configuracoes().Arquivos().PathNFe, (DemoHome() + QStringLiteral("/Arquivos NFCe/NFCE/")).toStdString());
  EXPECT_EQ(w.Session().Reports.DANFCeReport1.PathPDF, DemoHome() + QStringLiteral("/Arquivos NFCe/PDF/"));
  // The caption of the start is the NF-e one whatever the model; applying a model sets its own.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pravex NF-e - V.26.01.29"));

  // Choosing index 0 and saving applies model 55: the first datasets, the e-mail column, the
  // enabled button and a disabled QR-code box.
  w.Settings->RGTipoEmis->setItemIndex(0);
  w.Configuracao->btnSalvarConfig_EngineClick();
  EXPECT_EQ(w.Session().Engine().Configuracoes().Geral().ModeloDF, moNFe);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pravex NF-e - V.26.01.29"));
  EXPECT_EQ(w.PageControl3->tabText(F_PravexNFe::pgNFs), QStringLiteral("NF-e"));
  EXPECT_EQ(w.Lists->DBGrid_Notas->dataset(), &w.Lists->GRIDNotas);
  EXPECT_FALSE(w.Lists->DBGrid_NFs->isColumnHidden(w.Lists->GRIDNFe.columnOf(QStringLiteral("DEST_EMAIL"))));
  EXPECT_TRUE(w.Lists->btnCartaCorrecao->isEnabled());
  EXPECT_FALSE(w.Settings->Cb_QrCode->isEnabled());
  // This save tells the operator the main folder of the files, and nothing else.
  EXPECT_EQ(f.op.texts(), QStringList{QStringLiteral("O diretório principal dos arquivos é: ") + DemoHome() +
                                      QStringLiteral("/Arquivos NFe/")});
  QSettings file(f.settingsFile, QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("Geral/Tipo de Emissão")).toString(), QStringLiteral("0"));
  // The file started with the escaped name; saved, it holds the name as written here, once.
  QFile text(f.settingsFile);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  // The file is read as raw text rather than through QSettings, to see how the key is actually
  // spelled.
  const QString saved = QString::fromUtf8(text.readAll());
  EXPECT_TRUE(saved.contains(QStringLiteral("\nTipo de Emissão=0\n"))) << saved.toStdString();
  EXPECT_FALSE(saved.contains(QStringLiteral("Tipo%20de%20Emiss%E3o"))) << saved.toStdString();

  w.Settings->RGTipoEmis->setItemIndex(1);
  w.Configuracao->btnSalvarConfig_EngineClick();
  // Saving model 65 gives the NFC-e caption, unlike the start, which keeps the NF-e one.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pravex NFC-e - V.26.01.29"));
}

TEST_F(MainWindowTest, SavingModel65WithoutCSCFallsBackToNFe) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  // Set after the window opened, so only the save finds the CSC blank.
  f.erp.blankCSC = true;
  w.Settings->RGTipoEmis->setItemIndex(1);
  // The save stops with SilentAbort after telling the rule. The radio returns to 0 and the file
  // keeps 0.
  EXPECT_THROW(w.Configuracao->btnSalvarConfig_EngineClick(), SilentAbort);
  EXPECT_EQ(f.op.texts(), QStringList{QStringLiteral(
                              "ATENÇÃO! O código \"CSC\" é obrigatório para NFC-e. Informe-o em \"Parâmetros do "
                              "Sistema\" antes de prosseguir.")});
  EXPECT_EQ(w.Settings->RGTipoEmis->itemIndex(), 0);
  QSettings file(f.settingsFile, QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("Geral/Tipo de Emissão")).toString(), QStringLiteral("0"));
  EXPECT_EQ(w.Session().Engine().Configuracoes().Geral().ModeloDF, moNFCe);  // until the next load
}

TEST_F(MainWindowTest, SettingsSurviveSaveAndLoadWithoutSecrets) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  SettingsPage& s = *w.Settings;
  // Changes spread over the page and the e-mail box are saved once, then read back by a second
  // window over the same file.
  s.edtNumSerie->setText(QStringLiteral("ABCDEF0123"));
  s.cbVersaoDF->setCurrentIndex(2);
  s.Cbx_ExibirDescAsc->setCurrentIndex(2);
  s.rgSincrono->setItemIndex(1);
  s.rgTipoDanfe->setItemIndex(1);
  s.edtEmailAssunto->setText(QStringLiteral("NF-e emitida"));
  EXPECT_EQ(s.edtEmailCopia->text(), QStringLiteral("copia@pravexnfe.com.br")); // the supplier's, shown
  s.edtEmailCopia->setText(QStringLiteral("contador@example.com"));
  s.edtSenha->setText(QStringLiteral("pfx-secret"));
  w.Configuracao->btnSalvarConfig_EngineClick();

  TestErpSource erp;
  ScriptedOperator op;
  F_PravexNFe::Context ctx{DemoHome(), f.settingsFile, &erp, &op, {}, [] { return QString(); }};
  // A second window built from a Context over the same settings file loads only what the first one
  // saved.
  F_PravexNFe reloaded(ctx);
  SettingsPage& r = *reloaded.Settings;
  EXPECT_EQ(r.edtNumSerie->text(), QStringLiteral("ABCDEF0123"));
  EXPECT_EQ(r.cbVersaoDF->currentIndex(), 2);
  EXPECT_EQ(reloaded.Session().Engine().Configuracoes().Geral().VersaoDF, ve310);
  EXPECT_EQ(reloaded.Session().Engine().SSL.SSLCryptLib, SSLCryptLib::cryCapicom);  // the older group below 4.00
  EXPECT_EQ(r.Cbx_ExibirDescAsc->currentIndex(), 2);
  EXPECT_EQ(reloaded.Session().Reports.DANFeReport1.Opcoes.ImprimeDescAcrescItem, reports::idaSeHouver);
  EXPECT_EQ(r.rgSincrono->itemIndex(), 1);
  EXPECT_EQ(r.rgTipoDanfe->itemIndex(), 1);
  EXPECT_EQ(reloaded.Session().Reports.DANFeReport1.Opcoes.TipoDANFE, tiPaisagem);
  EXPECT_EQ(r.edtEmailAssunto->text(), QStringLiteral("NF-e emitida"));
  EXPECT_EQ(r.edtEmailCopia->text(), QStringLiteral("contador@example.com"));
  EXPECT_EQ(reloaded.Session().Settings().EmailCopia, QStringLiteral("contador@example.com"));
  // The SMTP password comes from the ERP and is only shown on the page.
  EXPECT_EQ(r.edtSmtpPass->text(), QStringLiteral("emailsecret"));  // from the ERP, shown only
  EXPECT_TRUE(r.cbEmailSSL->isChecked());
  EXPECT_FALSE(r.cbEmailTLS->isChecked());
  QFile file(f.settingsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Neither the text typed in edtSenha nor the ERP's SMTP password ends up in the file.
  EXPECT_FALSE(text.contains("pfx-secret"));
  EXPECT_FALSE(text.contains("emailsecret"));
}

TEST_F(MainWindowTest, FormOfEmissionRules) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  auto& geral = w.Session().Engine().Configuracoes().Geral();
  const QString title = QStringLiteral("Forma de Emissão - Contingência");
  const QString prompt = QStringLiteral("Motivo da adoção da contingência:");

  // Offline in model 55: the NFC-e-only message, normal, no reason asked.
  w.Settings->CBForEmis->setCurrentIndex(5);
  // Index 5 is offline, 2 DPEC, 4 SVC-RS, 1 FS-IA and 0 normal. Offline is refused while the model
  // is 55.
  w.Configuracao->CBForEmisSelect(5);
  EXPECT_EQ(f.op.texts(), QStringList{QStringLiteral("Atenção: Esse tipo de emissão é permitido apenas para NFC-e!")});
  EXPECT_EQ(geral.FormaEmissao, teNormal);
  EXPECT_EQ(w.Settings->CBForEmis->currentIndex(), 0);

  // DPEC with the reason box cancelled: back to normal.
  f.op.Cancel();
  w.Settings->CBForEmis->setCurrentIndex(2);
  w.Configuracao->CBForEmisSelect(2);
  EXPECT_EQ(geral.FormaEmissao, teNormal);
  EXPECT_EQ(w.Settings->CBForEmis->currentIndex(), 0);
  EXPECT_EQ(f.op.shown().back().title, title);
  EXPECT_EQ(f.op.shown().back().text, prompt);

  // SVC-RS: the warning, then the reason, kept.
  f.op.Answer(QStringLiteral("Sefaz fora do ar"));
  w.Settings->CBForEmis->setCurrentIndex(4);
  w.Configuracao->CBForEmisSelect(4);
  EXPECT_EQ(geral.FormaEmissao, teSVCRS);
  EXPECT_EQ(w.Session().Settings().ContingencyReason, QStringLiteral("Sefaz fora do ar"));
  // The first two texts are the offline message and the DPEC prompt. SVC-RS then adds its warning
  // before the prompt.
  EXPECT_EQ(f.op.texts().mid(2), (QStringList{QStringLiteral("Antes de prosseguir certifique a ativição dessa "
                                                             "alternativa de emissão junto a SEFAZ-BA!"),
                                              prompt}));

  // FS-IA: the note's xJust takes 15 to 256 characters, so a shorter or longer reason is asked again
  // (with the text typed) until it fits.
  f.op.Answer(QString())
      .Answer(QStringLiteral("  sem rede  "))
      .Answer(QString(257, QLatin1Char('x')))
      .Answer(QStringLiteral("Sefaz BA sem resposta"));
  // Only the handler is called here. It consumes the four queued answers: an empty one and "  sem
  // rede  " are too short, 257 characters are too long, and 21 characters are kept.
  w.Configuracao->CBForEmisSelect(1);
  EXPECT_EQ(geral.FormaEmissao, teContingencia);
  EXPECT_EQ(w.Session().Settings().ContingencyReason, QStringLiteral("Sefaz BA sem resposta"));
  // The last seven texts: prompt and complaint three times, then the prompt that gets the accepted
  // reason.
  const QStringList asked = f.op.texts().mid(f.op.texts().size() - 7);
  EXPECT_EQ(
      asked,
      (QStringList{prompt, QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no mínimo 15 caracteres."),
                   prompt, QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no mínimo 15 caracteres."),
                   prompt, QStringLiteral("ATENÇÃO! O motivo da contingência deve conter no máximo 256 caracteres."),
                   prompt}));
  // The prompt after a refusal comes back filled with the refused text, here the 257 x's.
  EXPECT_EQ(f.op.shown().back().value, QString(257, QLatin1Char('x')));

  // Offline in model 65 is offline; five characters are not a reason.
  w.Settings->RGTipoEmis->setItemIndex(1);
  // "falha" has five characters and is refused. The 20-character reason is kept.
  f.op.Answer(QStringLiteral("falha")).Answer(QStringLiteral("sem internet na loja"));
  w.Configuracao->CBForEmisSelect(5);
  EXPECT_EQ(geral.FormaEmissao, teOffLine);
  EXPECT_EQ(w.Session().Settings().ContingencyReason, QStringLiteral("sem internet na loja"));
  // Every queued answer was used.
  EXPECT_TRUE(f.op.ScriptDone());
}

TEST_F(MainWindowTest, AccessCodeGuardsTheHomologationEnvironment) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  RadioGroup* amb = w.Settings->RGTipoAmb;

  // nullopt stands for cancelling the prompt. The radio goes back to production, and nothing is
  // shown.
  f.nextAccessCode = std::nullopt;  // cancelled
  amb->setItemIndex(1);
  EXPECT_EQ(amb->itemIndex(), 0);
  EXPECT_FALSE(w.Session().Logado());
  EXPECT_TRUE(f.op.texts().isEmpty());

  f.nextAccessCode = QString();  // Enter on an empty edit
  amb->setItemIndex(1);
  EXPECT_EQ(amb->itemIndex(), 0);
  EXPECT_EQ(f.op.texts(), QStringList{QStringLiteral("Senha incorreta!")});
  // Only two prompts so far: putting the radio back to production after each refusal asked for no
  // code.
  EXPECT_EQ(f.accessCodePrompts, 2);  // resetting to production asked nothing

  // The accepted code switches to homologation and logs the session in.
  f.nextAccessCode = QStringLiteral("quentaris");
  amb->setItemIndex(1);
  EXPECT_EQ(amb->itemIndex(), 1);
  EXPECT_TRUE(w.Session().Logado());

  // While the program runs, the accepted code keeps homologation through a save.
  w.Configuracao->btnSalvarConfig_EngineClick();
  EXPECT_EQ(amb->itemIndex(), 1);
  EXPECT_EQ(w.Session().Engine().Configuracoes().WebServices().Ambiente, taHomologacao);
}

TEST_F(MainWindowTest, ListsRefreshFilterAndSearch) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  lists::DocumentLists& l = *w.Lists;

  l.btnAtualizarPEDClick();
  EXPECT_TRUE(l.GRIDNotas.isOpen());
  // Orders with a zero total are left out, and the query ends sorted on its second column,
  // descending.
  EXPECT_TRUE(l.GRIDNotas.query().sql.contains(QStringLiteral("NS.NFS_VLR_TOTAL_NF > 0")));
  EXPECT_TRUE(l.GRIDNotas.query().sql.endsWith(QStringLiteral(" ORDER BY 2 DESC")));

  // The filter of "Entradas" filters the orders, without the 30-day limit.
  const int recent = l.GRIDNotas.rowCount();
  l.cmbStatusPedido->setCurrentText(QStringLiteral("Todos os pedidos"));
  l.btnFitrarPedidoClick();
  EXPECT_GE(l.GRIDNotas.rowCount(), recent);
  l.edtDataInicialPedido->setDate(QDate(2000, 1, 1));
  l.edtDataFinalPedido->setDate(QDate(2000, 1, 2));
  l.btnFitrarPedidoClick();
  // No demo order falls in the first two days of 2000.
  EXPECT_EQ(l.GRIDNotas.rowCount(), 0);
  l.edtDataFinalPedido->clear();
  // With the final date cleared, the filter refuses with IncompleteDateRange instead of running.
  EXPECT_THROW(l.btnFitrarPedidoClick(), erp::lists::IncompleteDateRange);

  for (const char* status : {"Todas as Notas", "Notas Autorizadas", "Notas Canceladas"}) {
    l.cmbStatusNotas->setCurrentText(QString::fromUtf8(status));
    l.btnFiltrarNotasClick();
    // Each status choice must leave the issued list open.
    EXPECT_TRUE(l.GRIDNFe.isOpen()) << status;
  }

  // Searching the issued notes by client: typed text upper-cased, "/" as "-", a label that says so.
  l.ChooseSearchColumn(l.DBGrid_NFs, QStringLiteral("CLIENTE"));
  l.SearchKey(l.DBGrid_NFs, Qt::Key_A, QStringLiteral("a"));
  l.SearchKey(l.DBGrid_NFs, Qt::Key_Slash, QStringLiteral("/"));
  // "a" is upper-cased and "/" becomes "-", which gives "A-".
  EXPECT_EQ(l.searchText(), QStringLiteral("A-"));
  EXPECT_EQ(l.lbpesquisa->text(), QStringLiteral("PESQUISA:  CLIENTE  =  A-"));
  EXPECT_TRUE(l.GRIDNFe.isOpen());
  // Two backspaces empty the search, and the label is cleared with it.
  l.SearchKey(l.DBGrid_NFs, Qt::Key_Backspace, QString());
  l.SearchKey(l.DBGrid_NFs, Qt::Key_Backspace, QString());
  EXPECT_EQ(l.lbpesquisa->text(), QString());
  l.ChooseSearchColumn(l.DbGrid_NfeEntradas, QStringLiteral("NF_NUMERO"));
  l.SearchKey(l.DbGrid_NfeEntradas, Qt::Key_1, QStringLiteral("1"));
  EXPECT_TRUE(l.GRIDNFeEntradas.isOpen());

  // Runs each refresh handler through a pointer to member. Only GRIDXmls is checked afterwards.
  for (auto refresh : {&lists::DocumentLists::btnAtualizarEntradasClick, &lists::DocumentLists::btnAtualizarXMLClick,
                       &lists::DocumentLists::btnAtualizarXMLEntradaClick, &lists::DocumentLists::btnAtualizarNFEClick,
                       &lists::DocumentLists::Btn_AtualizarNfeEntradasClick})
    (l.*refresh)();
  EXPECT_TRUE(l.GRIDXmls.isOpen());
}

TEST_F(MainWindowTest, EscClosesTheWindowOnceConfirmed) {
  WindowFixture f;
  F_PravexNFe& w = *f.window;
  // Shown and exposed, so the key click reaches the focused grid.
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.Lists->DBGrid_Notas->setFocus();
  // The queued yes confirms the closing question that Esc raises. ScriptDone shows that the
  // question was asked.
  f.op.Yes();
  QTest::keyClick(w.Lists->DBGrid_Notas, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(f.op.ScriptDone());
}

TEST_F(MainWindowTest, AMissingHeaderPictureIsToldAndTheModelIsAppliedAllTheSame) {
  // A base folder without "Recursos": the pictures of both models are missing.
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString settingsFile = base.path() + QStringLiteral("/pravexnfe.ini");
  {
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file sets value 1 for the key, so the window starts in model 65 and looks for the NFC-e
    // picture.
    file.write("[Geral]\nTipo de Emissão=1\n");
  }
  TestErpSource erp;
  ScriptedOperator op;
  F_PravexNFe::Context ctx{base.path(), settingsFile, &erp, &op, {}, [] { return QString(); }};
  F_PravexNFe w(ctx);
  const QString nfcePicture = base.path() + QStringLiteral("/Recursos/Cabeçalho - NFCe.jpg");
  // The only thing shown at start-up is the error for the NFC-e picture.
  ASSERT_EQ(op.shown().size(), 1u) << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(op.shown()[0].kind, ScriptedOperator::Kind::Error);
  EXPECT_EQ(op.shown()[0].text, QStringLiteral("Imagem não encontrada: ") + nfcePicture);
  EXPECT_TRUE(w.imgCabecalho->pixmap().isNull());
  // The rest of the model is in place: its tab, its lists, its button.
  EXPECT_EQ(w.PageControl3->tabText(F_PravexNFe::pgNFs), QStringLiteral("NFC-e"));
  EXPECT_EQ(w.Lists->DBGrid_Notas->dataset(), &w.Lists->GRIDNotas02);
  EXPECT_FALSE(w.Settings->btnNFCe->isHidden());

  // Switching the model tells again and goes on to the caption of the other model.
  w.Settings->RGTipoEmis->setItemIndex(0);
  w.Configuracao->btnSalvarConfig_EngineClick();
  EXPECT_TRUE(op.texts().contains(QStringLiteral("Imagem não encontrada: ") + base.path() +
                                  QStringLiteral("/Recursos/Cabeçalho - NFe.jpg")))
      << op.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pravex NF-e - V.26.01.29"));
  EXPECT_EQ(w.PageControl3->tabText(F_PravexNFe::pgNFs), QStringLiteral("NF-e"));
  EXPECT_TRUE(w.Lists->btnCartaCorrecao->isEnabled());

  // With the picture in place, it is shown and nothing is said.
  WindowFixture f;
  EXPECT_FALSE(f.window->imgCabecalho->pixmap().isNull());
}

TEST_F(MainWindowTest, TheSmtpEditsCarryTheirCaptions) {
  WindowFixture f;
  SettingsPage& s = *f.window->Settings;
  // " Conta de e-mail " of "Configurações" holds them.
  auto* form = qobject_cast<QFormLayout*>(s.edtSmtpHost->parentWidget()->layout());
  ASSERT_NE(form, nullptr);
  const std::pair<QLineEdit*, const char*> captions[] = {{s.edtSmtpHost, "Servidor SMTP:"},
                                                         {s.edtSmtpPort, "Porta:"},
                                                         {s.edtSmtpUser, "Usuário:"},
                                                         {s.edtSmtpPass, "Senha:"}};
  for (const auto& [edit, caption] : captions) {
    auto* label = qobject_cast<QLabel*>(form->labelForField(edit));
    ASSERT_NE(label, nullptr) << caption;
    EXPECT_EQ(label->text(), QString::fromUtf8(caption));
  }
  // The SMTP password is masked while typed.
  EXPECT_EQ(s.edtSmtpPass->echoMode(), QLineEdit::Password);
}

TEST_F(MainWindowTest, SettingsPageShowsTheServersCaBundleInUse) {
  // PRAVEX_SOURCE_DIR is a string literal joined to the path, giving an existing file to name as
  // the bundle.
  const QString bundle = QString::fromStdString(PRAVEX_SOURCE_DIR "/README.md"); // any file that exists
  // The [WebService] CABundle value in the settings file is the bundle shown on the page.
  WindowFixture f(QStringLiteral("[WebService]\nCABundle=") + bundle + QStringLiteral("\n"));
  EXPECT_EQ(f.window->Settings->lblCABundle->text(),
            QStringLiteral("Cadeia de CAs dos servidores (CABundle): ") + bundle);
  // With no bundle, the text names the system store and the program's ICP-Brasil roots. A path
  // that does not exist is marked as not found.
  EXPECT_EQ(
      SettingsPage::CABundleText(QString()),
      QStringLiteral("Cadeia de CAs dos servidores (CABundle): nenhuma além do repositório do sistema e das raízes "
                     "ICP-Brasil do programa"));
  EXPECT_EQ(SettingsPage::CABundleText(QStringLiteral("/nao/existe.pem")),
            QStringLiteral("Cadeia de CAs dos servidores (CABundle): /nao/existe.pem (arquivo não encontrado)"));
}

} // namespace
} // namespace pravex::shell::test
