#include "shell/F_PravexNFe.h"

#include "engine/core/EDFeException.h"
#include "shell/CaptionTabBar.h"
#include "shell/DefaultPrinter.h"
#include "shell/ResponsePanes.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"

#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pravex::shell {

namespace {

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

} // namespace

F_PravexNFe::F_PravexNFe(Context context)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint),
      ctx_(std::move(context)), wait_(this), qtOperator_(this, wait_),
      op_(ctx_.op ? ctx_.op : &qtOperator_) {
  setObjectName(QStringLiteral("F_PravexNFe"));
  NFeEngine1.DANFE = &Danfe;
  FixedEngineSettings();
  BuildWindow();
  ConnectWorkflowButtons();
  ConnectConsultations();
  FormCreate();
}

F_PravexNFe::~F_PravexNFe() { wait_.CloseWaitOverlay(); }

void F_PravexNFe::Guarded(const std::function<void()>& handler) {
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

  Lists = new lists::DocumentLists(*op_, [this] { return ctx_.erp->Connection(); }, this);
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
  auto* tabSheet13 = new QWidget;
  tabSheet13->setObjectName(QStringLiteral("TabSheet13"));
  auto* xmlLayout = new QVBoxLayout(tabSheet13);
  xmlLayout->setContentsMargins(2, 2, 2, 2);
  xmlLayout->addWidget(WBResposta);
  PageControl3->addTab(tabSheet13, QStringLiteral("XML Resposta"));
  PageControl3->addTab(Settings->enginePage, QStringLiteral("Engine_Configurações"));
  PageControl3->addTab(Settings, QStringLiteral("Configurações"));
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
  layout->addWidget(PageControl3, 1);
  setCentralWidget(central);

  dockRespostas = new QDockWidget(QStringLiteral("Respostas"), this);
  dockRespostas->setObjectName(QStringLiteral("dockRespostas"));
  dockRespostas->setWidget(PageControl2);
  dockRespostas->setFeatures(QDockWidget::DockWidgetClosable);
  addDockWidget(Qt::BottomDockWidgetArea, dockRespostas);
  dockRespostas->hide();
  connect(btnRespostas, &QToolButton::clicked, dockRespostas, [this] { dockRespostas->setVisible(!dockRespostas->isVisible()); });
  new QShortcut(QKeySequence(Qt::Key_F12), this, [this] { dockRespostas->setVisible(!dockRespostas->isVisible()); });

  // Esc anywhere in the window closes it, which ends the program.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, this, &QWidget::close);

  // The settings handlers.
  connect(Settings->CBForEmis, &QComboBox::activated, this, [this](int item) { Guarded([&] { CBForEmisSelect(item); }); });
  for (QComboBox* combo : {Settings->cbVersaoDF, Settings->Cb_QrCode, Settings->Cbx_ExibirDescAsc, Settings->CB_Usuario,
                           Settings->CBMarDireira, Settings->CBMarEsquerda, Settings->CBLarBobina, Settings->cbUF})
    connect(combo, &QComboBox::activated, this, [this] { Guarded([&] { cbVersaoDFSelect(); }); });
  connect(Settings->rgTipoDanfe, &RadioGroup::changed, this, [this] { Guarded([&] { RGTipoDanfeClick(); }); });
  connect(Settings->rgSincrono, &RadioGroup::changed, this, [this] { Guarded([&] { RGTipoDanfeClick(); }); });
  connect(Settings->RGTipoEmis, &RadioGroup::changed, this, [this] { Guarded([&] { RGTipoEmisClick(); }); });
  connect(Settings->RGTipoAmb, &RadioGroup::changed, this, [this] { Guarded([&] { RGTipoAmbClick(); }); });
  connect(Settings->SpeedButton1, &QToolButton::clicked, this, [this] { Guarded([&] { SpeedButton1Click(); }); });
  for (QPushButton* save : {Settings->btnSalvarConfig, Settings->btnSalvarConfigEngine})
    connect(save, &QPushButton::clicked, this, [this] { Guarded([&] { btnSalvarConfig_EngineClick(); }); });

  // Sized for a 1366×768 desktop; the window is not resized by the operator.
  QSize size(1360, 700);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() - QSize(6, 30));
  setFixedSize(size);
}

void F_PravexNFe::FormCreate() {
  Logado = false;
  FillUsuarios();
  Settings->CB_Usuario->setCurrentIndex(0);
  LoadIssuerSettings();
  setWindowTitle(QStringLiteral("Pravex NF-e - ") + AppVersion);
  PageControl3->setCurrentIndex(pgSaidas);
  PageControl2->setCurrentWidget(PageControl2->memoLog);
  NFeEngine1.Configuracoes().Geral().FormaEmissao = teNormal;
  Settings->CBForEmis->setCurrentIndex(0);
  ImpressoraPadrao();
  Settings->AjustarConfiguracoes();
}

void F_PravexNFe::FillUsuarios() {
  QComboBox* combo = Settings->CB_Usuario;
  combo->clear();
  combo->addItem(QStringLiteral("0 - TODOS"));
  for (const Usuario& u : ctx_.erp->Usuarios())
    combo->addItem(QString::number(u.USER_ID) + QStringLiteral(" - ") + u.USER_NOME);
  combo->setCurrentIndex(-1);
}

void F_PravexNFe::changeEvent(QEvent* event) {
  // Maximizing is not offered; a window manager that still does it gets the normal size back.
  if (event->type() == QEvent::WindowStateChange && isMaximized()) showNormal();
  QMainWindow::changeEvent(event);
}

void F_PravexNFe::MyFormAguarde() { wait_.MyFormAguarde(); }

void F_PravexNFe::CloseWaitOverlay() { wait_.CloseWaitOverlay(); }

void F_PravexNFe::ShowXmlInBrowser(const QString& xml, const QString& issuerName) {
  WBResposta->ShowXmlInBrowser(xml, ctx_.baseFolder);
  if (!issuerName.isEmpty()) PageControl2->MemoResp->appendPlainText(QStringLiteral("Empresa: ") + issuerName);
}

void F_PravexNFe::ShowXmlInTree(const QString& xml) { PageControl2->ShowXmlInTree(xml); }

void F_PravexNFe::ImpressoraPadrao() {
  const QString name = ctx_.defaultPrinter ? ctx_.defaultPrinter() : shell::ImpressoraPadrao();
  Reports.DANFeReport1.Impressora = name;
  Reports.DANFCeReport1.Impressora = name;
}

} // namespace pravex::shell
