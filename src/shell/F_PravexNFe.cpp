/*
 * Runs the issuer's main window: header picture, environment band, tabbed lists, settings page and
 * response panes, and hands the window to an IssuerSession as its view. The session works through
 * the view methods (Grid, SelectedRow, SelectRow, Refresh, Focus, BringToFront, ShowResponse and
 * the panes' appenders). The engine's log, answer summary and PDF fallback callbacks are routed
 * into the panes and message boxes; the destructor unhooks all of them. The helper objects and
 * FormCreate rely on the widgets BuildWindow creates, so construction follows that order. Guarded
 * runs operator actions, counting how many are running and turning exceptions into an error box.
 */
#include "shell/F_PravexNFe.h"

#include "engine/core/EDFeException.h"
#include "session/SettingsChoices.h"
#include "shell/CaptionTabBar.h"
#include "shell/DefaultPrinter.h"
#include "shell/OutcomeBox.h"
#include "shell/ResponsePanes.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListGrid.h"
#include "workflows/ContingencyNames.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pravex::shell {

using session::List;

namespace {

// Each PageControl is a tab widget whose bar is a CaptionTabBar painted with the given background.
class PageControl : public QTabWidget {
public:
  PageControl(const QString& name, CaptionTabBar::Background background, QWidget* parent) : QTabWidget(parent) {
    setObjectName(name);
    setTabBar(new CaptionTabBar(background, this));
  }
};

QWidget* EmptyPage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  return page;
}

// The session's moment as the wall clock the records and the lists read.
QDateTime WallClock(const DateTime& d) {
  // No time zone is given, so the result is local time.
  return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
}

} // namespace

// op_ is the context's operator when one is given, otherwise the window's own qtOperator_ built on
// wait_. The session receives that pointer and uses ImpressoraPadrao to find the default printer
// unless the context supplies a lookup.
F_PravexNFe::F_PravexNFe(Context context)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint),
      ctx_(std::move(context)), wait_(this), qtOperator_(this, wait_), op_(ctx_.op ? ctx_.op : &qtOperator_),
      session_(std::make_unique<session::IssuerSession>(session::IssuerSession::Context{
          ctx_.baseFolder, ctx_.settingsFile, ctx_.erp, op_, ctx_.now,
          ctx_.defaultPrinter ? ctx_.defaultPrinter : std::function<QString()>(&shell::ImpressoraPadrao)})) {
  setObjectName(QStringLiteral("F_PravexNFe"));
  session_->SetView(this);
  session_->AskBeforeProduction = true;
  // Each engine log line goes to the log pane with a timestamp; the callback's bool out-parameter
  // is left untouched.
  session_->Engine().OnGerarLog = [this](const std::string& line, bool&) { ShowEngineLog(line); };
  session_->Engine().MostrarMensagem = [this](const std::string& summary) { ShowAnswerSummary(summary); };
  session_->Danfe.SavedWithoutPrinter = [this](const std::string& pdfFile, const QString& document) {
    OfferPdf(pdfFile, document);
  };
  BuildWindow();
  // The three helpers take the window and are created after BuildWindow, so the widgets they use
  // already exist; FormCreate calls into them.
  Contingencia = std::make_unique<ContingencyDesk>(*this);
  Configuracao = std::make_unique<IssuerSettingsView>(*this, ctx_.askAccessCode);
  Botoes = std::make_unique<WorkflowButtons>(*this);
  FormCreate();
}

F_PravexNFe::~F_PravexNFe() {
  // The callbacks capture this, so the view and all three hooks are cleared before the members,
  // the session included, are destroyed.
  session_->SetView(nullptr);
  session_->Engine().OnGerarLog = nullptr;
  session_->Engine().MostrarMensagem = nullptr;
  session_->Danfe.SavedWithoutPrinter = nullptr;
  wait_.CloseWaitOverlay();
}

void F_PravexNFe::Guarded(const std::function<void()>& handler) {
  // running_ counts nested handlers, and the scope guard decrements it on every way out, including
  // an exception not caught here.
  ++running_;
  const auto done = qScopeGuard([this] { --running_; });
  // A SilentAbort ends the handler without any message; any other std::exception shows its what()
  // text in an error box.
  try {
    handler();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    op_->ShowError(QString::fromStdString(e.what()));
  }
}

void F_PravexNFe::BuildWindow() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  imgCabecalho = new QLabel(central);
  imgCabecalho->setObjectName(QStringLiteral("imgCabecalho"));
  imgCabecalho->setFixedHeight(64);
  imgCabecalho->setScaledContents(true);
  layout->addWidget(imgCabecalho);
  // The environment is always in sight: production notes are real ones.
  lblAmbiente = new QLabel(central);
  lblAmbiente->setObjectName(QStringLiteral("lblAmbiente"));
  lblAmbiente->setAlignment(Qt::AlignCenter);
  lblAmbiente->setFixedHeight(24);
  // A contingency form shares the band with the environment, as large, in a colour of its own.
  lblContingencia = new QLabel(central);
  lblContingencia->setObjectName(QStringLiteral("lblContingencia"));
  lblContingencia->setAlignment(Qt::AlignCenter);
  lblContingencia->setFixedHeight(24);
  lblContingencia->setStyleSheet(QStringLiteral("QLabel { background: #6a1b9a; color: white; font-weight: bold; }"));
  lblContingencia->hide();
  auto* band = new QHBoxLayout;
  band->setSpacing(0);
  band->addWidget(lblAmbiente, 1);
  band->addWidget(lblContingencia, 1);
  layout->addLayout(band);

  // The lists get the ERP connection through a callback rather than as a value, so they ask for it
  // each time they use it.
  Lists = new lists::DocumentLists(*op_, [this] { return ctx_.erp->Connection(); }, this);
  // The deadlines the stored XMLs' colours tell are counted on the clock their moments were recorded on.
  for (lists::ListGrid* grid : {Lists->DBGrid_XMLs, Lists->DBGrid_XMLs_Entradas})
    grid->now = [this] { return WallClock(session_->Now()); };
  Settings = new SettingsPage;
  WBResposta = new XmlResponseView;
  PageControl2 = new ResponsePanes;

  PageControl3 = new PageControl(QStringLiteral("PageControl3"), CaptionTabBar::Background::Window, central);
  PageControl3->addTab(Lists->PEDIDOS, QStringLiteral("Saídas"));
  PageControl3->addTab(Lists->Outras_Entradas, QStringLiteral("Entradas"));
  PageControl3->addTab(Lists->XML, QStringLiteral("Xml Saídas"));
  PageControl3->addTab(Lists->Xml_Entradas, QStringLiteral("Xml Entradas"));
  PageControl3->addTab(Lists->NFs, QStringLiteral("NF-e's de Saídas"));
  PageControl3->addTab(Lists->Nfs_Entradas, QStringLiteral("Nf-e's de Entradas"));
  // The XML answer is shown on a page of its own, with a 2-pixel margin around the view.
  auto* tabSheet13 = new QWidget;
  tabSheet13->setObjectName(QStringLiteral("TabSheet13"));
  auto* xmlLayout = new QVBoxLayout(tabSheet13);
  xmlLayout->setContentsMargins(2, 2, 2, 2);
  xmlLayout->addWidget(WBResposta);
  PageControl3->addTab(tabSheet13, QStringLiteral("XML Resposta"));
  PageControl3->addTab(Settings->enginePage, QStringLiteral("Engine_Configurações"));
  // The settings page scrolls rather than squeezing its groups over each other.
  auto* settingsScroll = new QScrollArea;
  settingsScroll->setObjectName(QStringLiteral("scrConfiguracoes"));
  settingsScroll->setWidgetResizable(true);
  settingsScroll->setFrameShape(QFrame::NoFrame);
  settingsScroll->setWidget(Settings);
  PageControl3->addTab(settingsScroll, QStringLiteral("Configurações"));
  // The empty pages still take their places in the tab order, so the pg indexes keep pointing at
  // the right tabs; the loop after them hides them.
  PageControl3->addTab(EmptyPage(QStringLiteral("Engine_Botoes")), QStringLiteral("Engine_Botões"));
  PageControl3->addTab(EmptyPage(QStringLiteral("NFCs")), QStringLiteral("NFC-e"));
  PageControl3->addTab(EmptyPage(QStringLiteral("tsNFCe")), QStringLiteral("NFC-e"));
  PageControl3->addTab(EmptyPage(QStringLiteral("TSTestes")), QStringLiteral("Testes"));
  for (int hidden : {pgEngineConfiguracoes, pgEngineBotoes, pgNFCs, pgTsNFCe, pgTestes})
    PageControl3->setTabVisible(hidden, false);

  // The search label sits above the lists, at the right of the tabs, with the button that opens
  // the response panes.
  auto* corner = new QWidget(PageControl3);
  auto* cornerLayout = new QHBoxLayout(corner);
  cornerLayout->setContentsMargins(0, 0, 4, 0);
  cornerLayout->addWidget(Lists->lbpesquisa);
  auto* btnRespostas = new QToolButton(corner);
  btnRespostas->setObjectName(QStringLiteral("btnRespostas"));
  btnRespostas->setText(QStringLiteral("Respostas (F12)"));
  cornerLayout->addWidget(btnRespostas);
  PageControl3->setCornerWidget(corner, Qt::TopRightCorner);
  // The response panes share the height with the pages; neither can be dragged out of sight.
  splRespostas = new QSplitter(Qt::Vertical, central);
  splRespostas->setObjectName(QStringLiteral("splRespostas"));
  splRespostas->setChildrenCollapsible(false);
  splRespostas->addWidget(PageControl3);
  splRespostas->addWidget(PageControl2);
  // Extra height is split 3 to 2: three fifths go to the pages and two fifths to the response
  // panes.
  splRespostas->setStretchFactor(0, 3);
  splRespostas->setStretchFactor(1, 2);
  PageControl3->setMinimumHeight(260);
  PageControl2->setMinimumHeight(120);
  // The panes start hidden; the corner button or F12 shows them through ToggleRespostas.
  PageControl2->hide();
  layout->addWidget(splRespostas, 1);
  setCentralWidget(central);
  connect(btnRespostas, &QToolButton::clicked, this, &F_PravexNFe::ToggleRespostas);
  new QShortcut(QKeySequence(Qt::Key_F12), this, [this] { ToggleRespostas(); });

  lblUltimoEnvio = new QLabel;
  lblUltimoEnvio->setObjectName(QStringLiteral("lblUltimoEnvio"));
  lblUltimoEnvio->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(lblUltimoEnvio, 1);
  statusBar()->setSizeGripEnabled(false);

  // The filter is application-wide, so Esc is seen whichever widget has the focus; eventFilter
  // keeps only the presses aimed at this window.
  qApp->installEventFilter(this);

  // Sized for a 1366×768 desktop; the window is not resized by the operator.
  QSize size(1360, 700);
  // Example: an available area of 1366×728 minus 6×30 gives 1360×698, and boundedTo keeps the
  // smaller value per side, so the window becomes 1360×698.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(6, 30));
  setFixedSize(size);
}

void F_PravexNFe::FormCreate() {
  // The user list is filled before item 0 is chosen, and the issuer's settings are loaded before
  // anything shows them.
  Configuracao->FillUsuarios();
  Settings->CB_Usuario->setCurrentIndex(0);
  Configuracao->LoadIssuerSettings();
  setWindowTitle(QStringLiteral("Pravex NF-e - ") + session::IssuerSession::AppVersion);
  PageControl3->setCurrentIndex(pgSaidas);
  PageControl2->setCurrentWidget(PageControl2->memoLog);
  // Emission starts in the normal form, before the settings are shown again and the environment is
  // chosen.
  session_->EscolherFormaEmissao(teNormal);
  Configuracao->ShowSettings();
  session_->ImpressoraPadrao();
  Settings->AjustarConfiguracoes();
  // The environment is settled once settings and printer are in place, and only then are pending
  // contingency notes offered.
  EscolherAmbienteInicial();
  Contingencia->OfferPendingAtStart();
}

void F_PravexNFe::EscolherAmbienteInicial() {
  // Homologation depends on the access code given at start. The warning appears when either the
  // saved setting or a start code asked for it but the session's Ambiente is not homologation, for
  // example a saved homologation with no start code given.
  const bool savedHomologacao = session_->Settings().AmbienteSalvo == taHomologacao;
  if (ctx_.startAccessCode) {
    session_->EscolherAmbiente(taHomologacao, ctx_.startAccessCode);
    Configuracao->ShowSettings();
  }
  if ((savedHomologacao || ctx_.startAccessCode) && session_->Settings().Ambiente != taHomologacao)
    op_->ShowWarning(QStringLiteral(
        "O ambiente salvo nas configurações é Homologação, mas ele só vale com o código de acesso "
        "informado a cada início do programa: as notas serão enviadas em PRODUÇÃO.\n\n"
        "Para emitir em Homologação, escolha-a em \"Configurações\" e informe o código de acesso."));
}

void F_PravexNFe::ShowAmbiente() {
  // The band reads the engine's configuration, so it shows the environment and form the notes will
  // actually go out with.
  const bool homologacao = session_->Engine().Configuracoes().WebServices().Ambiente == taHomologacao;
  lblAmbiente->setText(homologacao ? QStringLiteral("HOMOLOGAÇÃO") : QStringLiteral("PRODUÇÃO"));
  const TpEmis form = session_->Engine().Configuracoes().Geral().FormaEmissao;
  lblContingencia->setText(workflows::ContingencyName(form));
  // The contingency label is hidden whenever ContingencyName returns an empty text for the form.
  lblContingencia->setVisible(!lblContingencia->text().isEmpty());
  Contingencia->Follow(form);
  lblAmbiente->setToolTip(homologacao ? QStringLiteral("As notas vão ao ambiente de testes da SEFAZ, sem valor fiscal.")
                                      : QStringLiteral("As notas vão à SEFAZ com valor fiscal."));
  lblAmbiente->setStyleSheet(homologacao
                                 ? QStringLiteral("QLabel { background: #f9a825; color: black; font-weight: bold; }")
                                 : QStringLiteral("QLabel { background: #c62828; color: white; font-weight: bold; }"));
}

void F_PravexNFe::ShowOutcome(const QString& text) { lblUltimoEnvio->setText(text); }

void F_PravexNFe::ToggleRespostas() { PageControl2->setVisible(!PageControl2->isVisible()); }

void F_PravexNFe::OfferPdf(const std::string& pdfFile, const QString& document) {
  const QString file = QString::fromStdString(pdfFile);
  // Only the first letter is raised: "evento" gives "Evento salvo em PDF: " followed by the file.
  ShowOutcome(document.left(1).toUpper() + document.mid(1) + QStringLiteral(" salvo em PDF: ") + file);
  // An event's printout comes under the wait overlay, which the question must not stay behind.
  op_->CloseWaitOverlay();
  if (!op_->Confirm(QStringLiteral("Não há impressora instalada!\n\nO ") + document +
                    QStringLiteral(" foi salvo em PDF:\n") + file + QStringLiteral("\n\nDeseja abri-lo agora?")))
    return;
  Outcomes().OpenPdf(file);
}

OutcomeBox F_PravexNFe::Outcomes() {
  return OutcomeBox(*op_, [this](const QString& file) {
    // The context's opener is used when set; otherwise the desktop opens the local file with its
    // associated program.
    return ctx_.openDocument ? ctx_.openDocument(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  });
}

bool F_PravexNFe::TellOutcome(const QString& outcome, const std::vector<session::Printout>& printouts,
                              const QString& printFailure) {
  // An empty outcome leaves the status bar text as it was; the method always returns true.
  if (!outcome.isEmpty()) ShowOutcome(outcome);
  Outcomes().Tell(outcome, printouts, printFailure);
  return true;
}

void F_PravexNFe::ShowEngineLog(const std::string& line) {
  PageControl2->memoLog->appendPlainText(WallClock(session_->Now()).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss  ")) +
                                         QString::fromStdString(line));
}

void F_PravexNFe::ShowAnswerSummary(const std::string& summary) {
  QString text = QString::fromStdString(summary);
  // CRLF pairs become single newlines, and the later trim removes leading and trailing blank
  // lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The overlay stays on top and takes the clicks: the box could not be answered under it.
  op_->CloseWaitOverlay();
  op_->ShowMessage(text.trimmed());
}

bool F_PravexNFe::eventFilter(QObject* watched, QEvent* event) {
  // Returning false hands every other event on unchanged.
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only a plain Esc on a widget of this window passes this point; dialogs are windows of their
  // own, so they keep their Esc.
  if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !widget || widget->window() != this)
    return false;
  // A drop-down list or the copy mode of a grid takes its own Esc; a search is cleared first.
  if (QApplication::activePopupWidget()) return false;
  // The search runs up from the receiving widget, so a grid in copy mode keeps the Esc even when
  // one of its children has the focus.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* grid = qobject_cast<lists::ListGrid*>(w); grid && grid->inCopyMode()) return false;
  // When a search was cleared, that press is consumed and the exit question is not asked.
  if (Lists->ClearSearch()) return true;
  // Esc is pressed to leave a dialog too: one press too many must not end the program unasked.
  if (op_->Confirm(QStringLiteral("Deseja sair do programa?"))) close();
  // The Esc is consumed even when the operator declines to leave.
  return true;
}

void F_PravexNFe::changeEvent(QEvent* event) {
  // Maximizing is not offered; a window manager that still does it gets the normal size back.
  if (event->type() == QEvent::WindowStateChange && isMaximized()) showNormal();
  QMainWindow::changeEvent(event);
}

void F_PravexNFe::MyFormAguarde() { wait_.MyFormAguarde(); }

void F_PravexNFe::CloseWaitOverlay() { wait_.CloseWaitOverlay(); }

void F_PravexNFe::ShowXmlInBrowser(const QString& xml, const QString& issuerName) {
  // The base folder is passed with the XML to the response view.
  WBResposta->ShowXmlInBrowser(xml, ctx_.baseFolder);
  // The issuer line is added only when a name is given, below whatever the answer pane already
  // holds.
  if (!issuerName.isEmpty()) PageControl2->MemoResp->appendPlainText(QStringLiteral("Empresa: ") + issuerName);
}

void F_PravexNFe::ShowXmlInTree(const QString& xml) { PageControl2->ShowXmlInTree(xml); }


// --- the model's face ---

void F_PravexNFe::LoadHeaderPicture(const QString& fileName) {
  const QString path = ctx_.baseFolder + QStringLiteral("/Recursos/") + fileName;
  QPixmap picture;
  if (picture.load(path)) {
    imgCabecalho->setPixmap(picture);
    return;
  }
  // A picture is no reason to stop issuing notes: the operator is told and the band stays empty.
  imgCabecalho->clear();
  op_->ShowError(QStringLiteral("Imagem não encontrada: ") + path);
}

void F_PravexNFe::ApplyModelView() {
  const bool nfce = session_->Model() == moNFCe;
  // The lists switch model first, then the NF-e-only controls, the picture, the title and the tab
  // caption follow the same model.
  Lists->ApplyModel(session_->Model());
  ShowModel55Features(!nfce);
  LoadHeaderPicture(nfce ? QStringLiteral("Cabeçalho - NFCe.jpg") : QStringLiteral("Cabeçalho - NFe.jpg"));
  setWindowTitle((nfce ? QStringLiteral("Pravex NFC-e - ") : QStringLiteral("Pravex NF-e - ")) +
                 session::IssuerSession::AppVersion);
  PageControl3->setTabText(pgNFs, nfce ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"));
  // The NFC-e settings button is shown only while the model is NFC-e.
  Settings->btnNFCe->setVisible(nfce);
  // The separate generate and send steps exist when the ERP enables them.
  Lists->btnGerarXML->setEnabled(session_->Settings().AtivarFuncoes);
  Lists->btnEnviarXML->setEnabled(session_->Settings().AtivarFuncoes);
}

void F_PravexNFe::ShowModel55Features(bool on) {
  // The correction letter and the registry exist for NF-e only, and so do the e-mail and event
  // columns of the issued notes.
  for (QPushButton* button : {Lists->btnCartaCorrecao, Lists->btnConsultarCadastro, Lists->btnConsultarCadastroEntradas})
    button->setEnabled(on);
  for (lists::ListDataset* notes : {&Lists->GRIDNFe, &Lists->GRIDNFe02})
    for (const char* column : {"DEST_EMAIL", "NUM_SEQEVENTO"}) notes->setColumnVisible(QString::fromLatin1(column), on);
}

// --- the lists and the view of the workflows ---

lists::ListGrid* F_PravexNFe::Grid(List list) const {
  // The switch returns a grid for every List value; callers pass one of the six, because
  // SelectedRow and SelectRow use the result directly.
  switch (list) {
    case List::Saidas: return Lists->DBGrid_Notas;
    case List::Entradas: return Lists->dbGrid_Entradas;
    case List::XmlSaidas: return Lists->DBGrid_XMLs;
    case List::XmlEntradas: return Lists->DBGrid_XMLs_Entradas;
    case List::NFs: return Lists->DBGrid_NFs;
    case List::NfsEntradas: return Lists->DbGrid_NfeEntradas;
  }
  return nullptr;
}

std::optional<erp::lists::ListRow> F_PravexNFe::SelectedRow(List list) const {
  const lists::ListGrid* grid = Grid(list);
  const lists::ListDataset* dataset = grid->dataset();
  const int row = grid->currentIndex().row();
  // An absent or closed dataset, or a current row outside 0 to rowCount - 1, gives no row.
  if (!dataset || !dataset->isOpen() || row < 0 || row >= dataset->rowCount()) return std::nullopt;
  std::map<QString, QVariant> values;
  // Every field of the current row is copied into a map keyed by field name, so the row outlives
  // later changes to the grid.
  for (const QString& field : dataset->fields()) values[field] = dataset->value(row, field);
  return erp::lists::ListRow(std::move(values));
}

bool F_PravexNFe::SelectRow(List list, const QString& field, const QVariant& value) {
  lists::ListGrid* grid = Grid(list);
  lists::ListDataset* dataset = grid->dataset();
  if (!dataset) return false;
  // RowOf gives a negative row when no record has that value, and the selection is then left as it
  // was.
  const int row = dataset->RowOf(field, value);
  if (row < 0) return false;
  // The current column is kept; with no current index the column is -1, and std::max makes it 0.
  grid->setCurrentIndex(dataset->index(row, std::max(0, grid->currentIndex().column())));
  return true;
}

void F_PravexNFe::Refresh(List list) {
  switch (list) {
    // Each list refreshes through the same handler its own Atualizar button calls.
    case List::Saidas: Lists->btnAtualizarPEDClick(); break;
    case List::Entradas: Lists->btnAtualizarEntradasClick(); break;
    case List::XmlSaidas: Lists->btnAtualizarXMLClick(); break;
    case List::XmlEntradas: Lists->btnAtualizarXMLEntradaClick(); break;
    case List::NFs: Lists->btnAtualizarNFEClick(); break;
    case List::NfsEntradas: Lists->Btn_AtualizarNfeEntradasClick(); break;
  }
}

void F_PravexNFe::Focus(session::Button button) {
  QPushButton* target = nullptr;
  switch (button) {
  case session::Button::GerarEnviarNFe: target = Lists->btnGerarEnviarNFe; break;
  case session::Button::AtualizarXML: target = Lists->btnAtualizarXML; break;
  // These refresh buttons are found through their page, with AtualizarOf.
  case session::Button::AtualizarXMLEntradas: target = Lists->AtualizarOf(Lists->Xml_Entradas); break;
  case session::Button::AtualizarNFe: target = Lists->AtualizarOf(Lists->NFs); break;
  case session::Button::AtualizarNfeEntradas: target = Lists->AtualizarOf(Lists->Nfs_Entradas); break;
  }
  // Focus is set only when a button was found for the value.
  if (target) target->setFocus();
}

// The Page value is used directly as the tab index of PageControl3, and the same holds for
// ResponsePage on PageControl2.
void F_PravexNFe::BringToFront(session::Page page) { PageControl3->setCurrentIndex(page); }

void F_PravexNFe::BringToFront(session::ResponsePage page) { PageControl2->setCurrentIndex(static_cast<int>(page)); }

void F_PravexNFe::ShowResponse(const std::string& retWS, const std::string& retornoWS) {
  PageControl2->MemoResp->setPlainText(QString::fromStdString(retWS));
  PageControl2->memoRespWS->setPlainText(QString::fromStdString(retornoWS));
  NotasFiscais& notas = session_->Engine().NotasFiscais();
  // The issuer's name comes from the first loaded note; with no notes it is empty, and no
  // "Empresa:" line is added.
  const QString issuer = notas.Count() > 0 ? QString::fromStdString(notas[0].NFe.emit.xNome) : QString();
  ShowXmlInBrowser(QString::fromStdString(retornoWS), issuer);
}

void F_PravexNFe::ShowXmlInTree(const std::string& xml) { ShowXmlInTree(QString::fromStdString(xml)); }

void F_PravexNFe::AppendDados(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PageControl2->MemoDados->appendPlainText(QString::fromStdString(line));
}

void F_PravexNFe::AppendLog(const std::string& line) {
  PageControl2->memoLog->appendPlainText(QString::fromStdString(line));
}

void F_PravexNFe::LoadRespostas(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  // A file that does not open leaves the pane unchanged; one that opens replaces the pane's text
  // with its content read as UTF-8.
  if (file.open(QIODevice::ReadOnly)) PageControl2->MemoResp->setPlainText(QString::fromUtf8(file.readAll()));
}

} // namespace pravex::shell
