#pragma once
// The main window (TF_PravexNFe): a view over the issuer session. The page control of lists,
// answers and settings, the header picture of the model, the response panes and the wait overlay;
// its buttons run the session's workflows on the selected rows.
#ifndef Q_MOC_RUN  // the engine's headers are plain C++20, beyond what moc parses
#include "session/IssuerSession.h"
#include "session/SessionView.h"
#include "shell/ContingencyDesk.h"
#include "shell/IssuerSettingsView.h"
#include "shell/OutcomeBox.h"
#include "shell/WorkflowButtons.h"
#endif
#include "shell/QtOperator.h"
#include "shell/WaitOverlay.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSplitter;
class QTabWidget;

namespace pravex::shell {

class ResponsePanes;
class SettingsPage;
class XmlResponseView;
namespace lists {
class DocumentLists;
class ListGrid;
}

class F_PravexNFe : public QMainWindow
#ifndef Q_MOC_RUN
    , public session::SessionView
#endif
{
  Q_OBJECT
public:
  struct Context {
    QString baseFolder;    // without a trailing separator
    QString settingsFile;  // the INI file
    session::ErpSource* erp = nullptr;
    // Answers for the operator; the window's own dialogs when null.
    Operator* op = nullptr;
    // The access-code prompt; TF_Senha when empty.
    std::function<std::optional<QString>()> askAccessCode;
    // The default printer's name (ImpressoraPadrao); the system's printer list when empty.
    std::function<QString()> defaultPrinter;
    // The workflows' clock; the system's when empty.
    std::function<DateTime()> now;
    // The access code given at start (--homologacao): the run opens in homologation when it is
    // one of the codes. Empty: the run starts as the settings say.
    std::function<std::optional<QString>()> startAccessCode;
    // Opens a file with the desktop's viewer and says whether one took it; QDesktopServices when
    // empty.
    std::function<bool(const QString&)> openDocument;
  };

  // Page positions of the main page control.
  using Page = session::Page;
  using enum session::Page;

  explicit F_PravexNFe(Context context);
  ~F_PravexNFe() override;

  session::IssuerSession& Session() { return *session_; }

  // The selected row of a list; none when nothing is selected.
  std::optional<erp::lists::ListRow> SelectedRow(session::List list) const;
  // Makes the row whose field holds the value the selected row of a list; false when none does.
  bool SelectRow(session::List list, const QString& field, const QVariant& value);

  // --- the view of the workflows ---
  void BringToFront(session::Page page) override;
  void BringToFront(session::ResponsePage page) override;
  void Refresh(session::List list) override;
  void Focus(session::Button button) override;
  void ShowResponse(const std::string& retWS, const std::string& retornoWS) override;
  void ShowXmlInTree(const std::string& xml) override;
  void AppendDados(const std::vector<std::string>& lines) override;
  void AppendLog(const std::string& line) override;
  void LoadRespostas(const std::string& fileName) override;
  bool TellOutcome(const QString& outcome, const std::vector<session::Printout>& printouts,
                   const QString& printFailure) override;

  // --- shared pieces ---
  Operator& op() { return *op_; }
  void MyFormAguarde();
  void CloseWaitOverlay();
  // The answer in "XML Resposta"; with the issuer name of the engine's first document when it
  // holds one, "Empresa: " and that name are appended to "Respostas".
  void ShowXmlInBrowser(const QString& xml, const QString& issuerName = {});
  void ShowXmlInTree(const QString& xml);
  const QString& baseFolder() const { return ctx_.baseFolder; }
  // Runs a handler; what it raises reaches the error dialog, a silent abort shows nothing.
  void Guarded(const std::function<void()>& handler);
  // A handler is running (also while one of its dialogs is open).
  bool Busy() const { return running_ > 0; }
  // The model's face: header picture, caption, lists, the NF-e-only buttons and columns.
  void ApplyModelView();
  // The header band: the environment the notes are sent to, in its colour.
  void ShowAmbiente();
  // The outcome of the last send, in the status line.
  void ShowOutcome(const QString& text);
  // F12: the response panes below the pages, or not.
  void ToggleRespostas();

  // --- widgets ---
  QLabel* imgCabecalho;
  QLabel* lblAmbiente;     // "PRODUÇÃO" / "HOMOLOGAÇÃO"
  QLabel* lblContingencia; // "CONTINGÊNCIA SVC-AN" and the like, beside it; hidden in the normal form
  QLabel* lblUltimoEnvio;  // the status line
  QTabWidget* PageControl3;
  SettingsPage* Settings;
  ResponsePanes* PageControl2;
  XmlResponseView* WBResposta;
  QSplitter* splRespostas;  // the pages above, the response panes below
  lists::DocumentLists* Lists;
  WaitOverlay& waitOverlay() { return wait_; }

  // --- the settings page and the workflow buttons ---
  // Created before the settings are shown: the band follows the form through it.
  std::unique_ptr<ContingencyDesk> Contingencia;
  std::unique_ptr<IssuerSettingsView> Configuracao;
  std::unique_ptr<WorkflowButtons> Botoes;

protected:
  void changeEvent(QEvent* event) override;
  // Esc anywhere in the window closes it once the operator confirms, unless a popup, the copy
  // mode or the search has it.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildWindow();
  void FormCreate();
  // A saved homologation needs this run's access code; without it the operator is told.
  void EscolherAmbienteInicial();
  // Without a printer the document (DANFE, event, voiding receipt) went to this PDF: say so and offer it.
  void OfferPdf(const std::string& pdfFile, const QString& document);
  // The box of outcomes and printouts, opening PDFs with the desktop's viewer.
  OutcomeBox Outcomes();
  void ShowEngineLog(const std::string& line);
  // "Visualizar Mensagem": the readable summary of each answer, in a message box.
  void ShowAnswerSummary(const std::string& summary);
  lists::ListGrid* Grid(session::List list) const;
  void LoadHeaderPicture(const QString& fileName);
  void ShowModel55Features(bool on);

  Context ctx_;
  WaitOverlay wait_;
  QtOperator qtOperator_;
  Operator* op_;
  std::unique_ptr<session::IssuerSession> session_;
  int running_ = 0;
};

} // namespace pravex::shell
