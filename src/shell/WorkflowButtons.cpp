/*
 * Connects the list and engine-panel buttons to the workflow objects, each built over the window's
 * session. Every click runs through the window's Guarded. Buttons that send to the authority are
 * wrapped by Sending, which first runs the production confirmation and the contingency object's
 * BeforeSend and WatchRoad; Watched adds only WatchRoad. The list's consult, cancel and
 * correction-letter buttons forward to their panel counterparts, so both paths run the same
 * wrapped handler. Each handler takes the selected row of its own list, and emission outcomes go
 * through ShowOutcome.
 */
#include "shell/WorkflowButtons.h"

#include "shell/F_PravexNFe.h"
#include "shell/lists/DocumentLists.h"
#include "shell/lists/ListGrid.h"
#include "workflows/OutcomeTexts.h"

#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pravex::shell {

using session::List;

namespace {

// A send to the authority in production is confirmed once per run, before it takes a number.
std::function<void()> Sending(F_PravexNFe& w, std::function<void()> handler) {
  // w is captured by reference, so the window must outlive the returned function. On every call
  // the steps run in this order: confirmation first, the workflow last.
  return [&w, handler = std::move(handler)] {
    w.Session().ConfirmarEnvioProducao();
    w.Contingencia->BeforeSend();
    w.Contingencia->WatchRoad();
    handler();
  };
}

// The status tells the operator, after its own answer, when the state was found down.
std::function<void()> Watched(F_PravexNFe& w, std::function<void()> handler) {
  return [&w, handler = std::move(handler)] {
    w.Contingencia->WatchRoad();
    handler();
  };
}

} // namespace

// Inutilizacao receives DialogoInutilizacao by reference. Members are initialized in declaration
// order, so the dialog must be declared before Inutilizacao in the class.
WorkflowButtons::WorkflowButtons(F_PravexNFe& window)
    : QObject(&window), Emissao(window.Session()), Consultas(window.Session()), Diagnostico(window.Session()),
      Impressao(window.Session()), Importacao(window.Session()), Email(window.Session()),
      Cancelamento(window.Session()), CartaCorrecao(window.Session()),
      DialogoInutilizacao(window.op(), window.Session().Dm(), &window),
      Inutilizacao(window.Session(), DialogoInutilizacao), Entradas(window.Session()), Protocolo(window.Session()),
      Assinatura(window.Session()), w_(window) {
  ConnectLists();
  BuildEnginePanel();
}

void WorkflowButtons::ConnectLists() {
  lists::DocumentLists& l = *w_.Lists;
  // bind stores the member-function pointer and calls it on this, inside Guarded, at click time.
  auto bind = [this](QPushButton* button, void (WorkflowButtons::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { w_.Guarded([&] { (this->*handler)(); }); });
  };
  auto bindSend = [this](QPushButton* button, void (WorkflowButtons::*handler)()) {
    // The Sending wrapper is built once per button here, not once per click.
    const std::function<void()> send = Sending(w_, [this, handler] { (this->*handler)(); });
    connect(button, &QPushButton::clicked, this, [this, send] { w_.Guarded(send); });
  };
  bind(l.btnGerarXML, &WorkflowButtons::btnGerarClick);
  bindSend(l.btnGerarEnviarNFe, &WorkflowButtons::btnGerarEnviarNFeClick);
  bindSend(l.btnEnviarXML, &WorkflowButtons::btnEnviarClick);
  bind(l.Btn_ConsultarXmlPedido, &WorkflowButtons::Btn_ConsultarXmlPedidoClick);
  bind(l.btn_Reimprimir, &WorkflowButtons::btn_ReimprimirClick);
  // Both resend buttons share one handler, which always takes the selected row of List::NFs.
  for (QPushButton* reenviar : {l.btnReenviarEmail, l.btnReenviarEmailEntradas})
    bind(reenviar, &WorkflowButtons::btnReenviarEmailClick);
  bind(l.btnConsultarXMLDev, &WorkflowButtons::ConsultarXmlDev);
  bind(l.btnImpXML, &WorkflowButtons::btnImpXMLClick);
  bind(l.btnImpXmlEntradas, &WorkflowButtons::btnImpXmlEntradasClick);
  bind(l.btnGerarEntrada, &WorkflowButtons::btnGerarEntradaClick);
  bindSend(l.btnGerarEnviarEntrada, &WorkflowButtons::btnGerarEnviarEntradaClick);
  bindSend(l.btn_EnviarDev, &WorkflowButtons::btn_EnviarDevClick);
  bind(l.btnConsultarCadastro, &WorkflowButtons::btnConsultarCadClick);
  bind(l.btnConsultarCadastroEntradas, &WorkflowButtons::btnConsultarCadEntradasClick);
  bindSend(l.btnCancXMLDev, &WorkflowButtons::btnCancXMLDevClick);
  bindSend(l.btnCancCHAVEDev, &WorkflowButtons::btnCancCHAVEDevClick);
  bindSend(l.btnCartaCorrecaoDev, &WorkflowButtons::btnCartaCorrecaoDevClick);
  bindSend(l.Button14, &WorkflowButtons::Button14Click);
  bindSend(l.btnInutilizarNum, &WorkflowButtons::btnInutilizarNumClick);
  bindSend(l.btnInutilizarNumDev, &WorkflowButtons::btnInutilizarNumDevClickClick);
  bind(l.Button18, &WorkflowButtons::Button18Click);
  // Pending EPEC sends also go through Sending, so they get the same confirmation and contingency
  // steps.
  connect(l.btnEnviarPendentesEpec, &QPushButton::clicked, this,
          [this, send = Sending(w_, [this] { w_.Contingencia->SendPendingEpec(); })] { w_.Guarded(send); });

  // Ctrl+Alt+T runs the diagnostic on the selected order. WindowShortcut makes it fire anywhere in
  // the main window, not only when a list has focus.
  auto* diagnostic = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), &w_);
  diagnostic->setContext(Qt::WindowShortcut);
  connect(diagnostic, &QShortcut::activated, this,
          [this] { w_.Guarded([&] { Diagnostico.Run(w_.SelectedRow(List::Saidas)); }); });
}

void WorkflowButtons::BuildEnginePanel() {
  // The buttons are stacked on page pgEngineBotoes of PageControl3, which gets a new QVBoxLayout.
  QWidget* panel = w_.PageControl3->widget(session::pgEngineBotoes);
  auto* layout = new QVBoxLayout(panel);
  auto panelButton = [&](const char* name, const char* caption, const std::function<void()>& handler) {
    auto* button = new QPushButton(QString::fromUtf8(caption), panel);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    // The handler is copied into the slot, so the functions returned by Sending and Watched live
    // as long as the connection.
    connect(button, &QPushButton::clicked, this, [this, handler] { w_.Guarded(handler); });
    return button;
  };
  // Status is only Watched: it is not a send and asks for no confirmation.
  panelButton("btnStatusServ", "Status Serviço", Watched(w_, [this] { Consultas.btnStatusServClick(); }));
  QPushButton* btnConsultar = panelButton("btnConsultar", "Consultar carregando XML", [this] { btnConsultarClick(); });
  panelButton("btnConsCad", "Consulta Cadastro", [this] { Consultas.btnConsCadClick(); });
  // The panel's event buttons run the whole workflow, record included: a cancellation the
  // authority registered is never left unrecorded by a send of its own.
  QPushButton* btnCancNF = panelButton("btnCancNF", "Cancelamento NFe com XML", Sending(w_, [this] { btnCancXMLClick(); }));
  QPushButton* btnCancelarChave =
      panelButton("btnCancelarChave", "Cancelamento NFe pela Chave", Sending(w_, [this] { btnCancCHAVEClick(); }));
  QPushButton* btnCartadeCorrecao =
      panelButton("btnCartadeCorrecao", "Carta de Correção", Sending(w_, [this] { btnCartaCorrecaoClick(); }));
  panelButton("btnInutilizar", "Inutilizar Numeração", Sending(w_, [this] { Button14Click(); }));
  panelButton("btnImprimirCCe", "Imprimir Evento", [this] { btnImprimirCCeClick(); });
  panelButton("btnGerarPDF", "Gerar PDF", [this] { Impressao.btnGerarPDFClick(); });
  panelButton("btnAdicionarProtNFe", "Adicionar nfeProc ao XML", [this] { btnAdicionarProtNFeClick(); });
  panelButton("btnValidarAssinatura", "Validar Assinatura", [this] { btnValidarAssinaturaClick(); });
  layout->addStretch(1);
  // These list buttons have no handler of their own. Their clicked signal calls the panel button's
  // click(), so the panel's handler, Sending wrapper included, runs once per click.
  connect(w_.Lists->btnConsultarXML, &QPushButton::clicked, btnConsultar, &QPushButton::click);
  connect(w_.Lists->btnCancXML, &QPushButton::clicked, btnCancNF, &QPushButton::click);
  connect(w_.Lists->btnCancCHAVE, &QPushButton::clicked, btnCancelarChave, &QPushButton::click);
  connect(w_.Lists->btnCartaCorrecao, &QPushButton::clicked, btnCartadeCorrecao, &QPushButton::click);
}

// Remembers the grid's current column, which is -1 without a current index, before running the
// workflow. If the outcome is Stopped, the current cell moves back to that column on whichever row
// is current then. Example: column 3 before and row 7, column 0 after gives row 7, column 3.
void WorkflowButtons::KeepingOrdersColumn(const std::function<workflows::EmissionOutcome()>& workflow) {
  lists::ListGrid* grid = w_.Lists->DBGrid_Notas;
  const int column = grid->currentIndex().column();
  const workflows::EmissionOutcome outcome = workflow();
  ShowOutcome(outcome);
  if (!outcome.Stopped) return;
  const QModelIndex current = grid->currentIndex();
  if (current.isValid() && column >= 0) grid->setCurrentIndex(current.siblingAtColumn(column));
}

void WorkflowButtons::btnGerarClick() {
  KeepingOrdersColumn([this] { return Emissao.btnGerarClick(w_.SelectedRow(List::Saidas)); });
}

void WorkflowButtons::btnGerarEnviarNFeClick() {
  KeepingOrdersColumn([this] { return Emissao.btnGerarEnviarNFeClick(w_.SelectedRow(List::Saidas)); });
}

// Sending takes the selected row of XmlSaidas, while generation takes Saidas.
void WorkflowButtons::btnEnviarClick() { ShowOutcome(Emissao.btnEnviarClick(w_.SelectedRow(List::XmlSaidas))); }

// The contingency object notes the outcome first. The window shows a message only when
// SendOutcomeText gives non-empty text for the session's model.
void WorkflowButtons::ShowOutcome(const workflows::EmissionOutcome& outcome) {
  w_.Contingencia->Note(outcome);
  const QString text = workflows::SendOutcomeText(outcome, w_.Session().Model());
  if (!text.isEmpty()) w_.ShowOutcome(text);
}

void WorkflowButtons::Btn_ConsultarXmlPedidoClick() {
  Emissao.Btn_ConsultarXmlPedidoClick(w_.SelectedRow(List::Saidas));
}

void WorkflowButtons::btn_ReimprimirClick() { Impressao.btn_ReimprimirClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::btnReenviarEmailClick() { Email.btnReenviarEmailClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::btnConsultarClick() { Consultas.btnConsultarClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::ConsultarXmlDev() { Consultas.ConsultarXmlDev(w_.SelectedRow(List::NfsEntradas)); }

void WorkflowButtons::btnConsultarCadClick() {
  // Both registry consultations use one method; only the list and the Counterpart differ, with the
  // order's customer for Saidas and the entry's party for Entradas.
  Consultas.btnConsultarCadClick(w_.SelectedRow(List::Saidas), workflows::Consultations::Counterpart::OrderCustomer);
}

void WorkflowButtons::btnConsultarCadEntradasClick() {
  Consultas.btnConsultarCadClick(w_.SelectedRow(List::Entradas), workflows::Consultations::Counterpart::EntryParty);
}

void WorkflowButtons::btnImpXMLClick() { Importacao.btnImpXMLClick(w_.SelectedRow(List::Saidas)); }

void WorkflowButtons::btnImpXmlEntradasClick() { Importacao.btnImpXmlEntradasClick(w_.SelectedRow(List::Entradas)); }

void WorkflowButtons::btnCancXMLClick() { Cancelamento.btnCancXMLClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::btnCancXMLDevClick() { Cancelamento.btnCancXMLDevClick(w_.SelectedRow(List::NfsEntradas)); }

void WorkflowButtons::btnCancCHAVEClick() { Cancelamento.btnCancCHAVEClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::btnCancCHAVEDevClick() { Cancelamento.btnCancCHAVEDevClick(w_.SelectedRow(List::NfsEntradas)); }

void WorkflowButtons::btnCartaCorrecaoClick() { CartaCorrecao.btnCartaCorrecaoClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::btnCartaCorrecaoDevClick() {
  CartaCorrecao.btnCartaCorrecaoDevClick(w_.SelectedRow(List::NfsEntradas));
}

// Button14 and the panel's btnInutilizar both end here with the Saidas row; the other two voiding
// handlers take the XML lists.
void WorkflowButtons::Button14Click() { Inutilizacao.Button14Click(w_.SelectedRow(List::Saidas)); }

void WorkflowButtons::btnInutilizarNumClick() { Inutilizacao.btnInutilizarNumClick(w_.SelectedRow(List::XmlSaidas)); }

void WorkflowButtons::btnInutilizarNumDevClickClick() {
  Inutilizacao.btnInutilizarNumDevClickClick(w_.SelectedRow(List::XmlEntradas));
}

void WorkflowButtons::Button18Click() { Impressao.Button18Click(w_.SelectedRow(List::XmlSaidas)); }

void WorkflowButtons::btnImprimirCCeClick() {
  // The row is read once, so the note and its last event come from the same selection.
  const workflows::SelectedRow note = w_.SelectedRow(List::NFs);
  Impressao.btnImprimirCCeClick(note, workflows::LastEventOf(note));
}
void WorkflowButtons::btnGerarEntradaClick() { Entradas.btnGerarEntradaClick(w_.SelectedRow(List::Entradas)); }

void WorkflowButtons::btnGerarEnviarEntradaClick() {
  ShowOutcome(Entradas.btnGerarEnviarEntradaClick(w_.SelectedRow(List::Entradas)));
}

// Entry sends, like emissions, pass their outcome through ShowOutcome, so the contingency object
// sees it as well.
void WorkflowButtons::btn_EnviarDevClick() {
  ShowOutcome(Entradas.btn_EnviarDevClick(w_.SelectedRow(List::XmlEntradas)));
}

void WorkflowButtons::btnAdicionarProtNFeClick() { Protocolo.btnAdicionarProtNFeClick(w_.SelectedRow(List::NFs)); }

void WorkflowButtons::btnValidarAssinaturaClick() { Assinatura.btnValidarAssinaturaClick(); }

} // namespace pravex::shell
