#pragma once
// The main window (TF_PravexNFe): the page control of lists, answers and settings, the header
// picture of the model, the response panes, the wait overlay, and the issuer settings that
// configure the NF-e engine and the DANFE reports.
#ifndef Q_MOC_RUN  // the engine's headers are plain C++20, beyond what moc parses
#include "engine/NFeEngine.h"
#include "shell/DanfeReports.h"
#include "shell/EngineDanfe.h"
#include "workflows/Consultations.h"
#include "workflows/DiagnosticXml.h"
#include "workflows/Emission.h"
#include "workflows/MainWindow.h"
#include "workflows/Printing.h"
#endif
#include "shell/ErpSource.h"
#include "shell/QtOperator.h"
#include "shell/WaitOverlay.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QDockWidget;
class QLabel;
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
    , public workflows::MainWindow
#endif
{
  Q_OBJECT
public:
  struct Context {
    QString baseFolder;    // without a trailing separator
    QString settingsFile;  // the INI file
    ErpSource* erp = nullptr;
    // Answers for the operator; the window's own dialogs when null.
    Operator* op = nullptr;
    // The access-code prompt; TF_Senha when empty.
    std::function<std::optional<QString>()> askAccessCode;
    // The default printer's name (ImpressoraPadrao); the system's printer list when empty.
    std::function<QString()> defaultPrinter;
    // The workflows' clock; the system's when empty.
    std::function<DateTime()> now;
  };

  // Page positions of the main page control; the workflows switch pages by them.
  using Page = workflows::Page;
  using enum workflows::Page;

  explicit F_PravexNFe(Context context);
  ~F_PravexNFe() override;

  static inline const QString AppVersion = QStringLiteral("V.26.01.29");

  // --- what the main window owns and keeps ---
  NFeEngine NFeEngine1;
  DanfeReports Reports;
  // The engine's printing component over Reports.
  EngineDanfe Danfe{Reports};
  bool Logado = false;
  bool TipoAmb = false;
  QString ContingencyReason;

  // --- the workflows ---
  workflows::Emission Emissao{*this};
  workflows::Consultations Consultas{*this};
  workflows::DiagnosticXml Diagnostico{*this};
  workflows::Printing Impressao{*this, Emissao};
  // Makes the row whose field holds the value the selected row of a list; false when none does.
  bool SelectRow(workflows::List list, const QString& field, const QVariant& value);

  // --- what the workflows ask of the window ---
  NFeEngine& Engine() override { return NFeEngine1; }
  erp::Dm_NFe& Dm() override { return ctx_.erp->DataModule(); }
  Operator& Op() override { return *op_; }
  std::string ExecutableFolder() override { return ctx_.baseFolder.toStdString(); }
  DateTime Now() override { return ctx_.now ? ctx_.now() : DateTime::nowLocal(); }
  int Modo() override;
  bool Sincrono() override;
  composition::SettingsPageChoices Choices() override;
  int OrientacaoDANFE() override;
  void UseDANFeReport(TpImp orientation) override;
  void UseDANFCeReport(TpImp type, bool consumerCopy) override;
  std::optional<workflows::ListRow> SelectedRow(workflows::List list) override;
  void Refresh(workflows::List list) override;
  int SelectedColumn(workflows::List list) override;
  void SetSelectedColumn(workflows::List list, int column) override;
  void Focus(workflows::Button button) override;
  void BringToFront(workflows::Page page) override;
  void BringToFront(workflows::ResponsePage page) override;
  void ShowResponse(const std::string& retWS, const std::string& retornoWS) override;
  void ShowXmlInTree(const std::string& xml) override { ShowXmlInTree(QString::fromStdString(xml)); }
  void AppendDados(const std::vector<std::string>& lines) override;
  void LoadRespostas(const std::string& fileName) override;

  // --- shared pieces used by the workflows ---
  Operator& op() { return *op_; }
  void MyFormAguarde();
  void CloseWaitOverlay();
  // The answer in "XML Resposta"; with the issuer name of the engine's first document when it
  // holds one, "Empresa: " and that name are appended to "Respostas".
  void ShowXmlInBrowser(const QString& xml, const QString& issuerName = {});
  void ShowXmlInTree(const QString& xml);
  void ImpressoraPadrao();
  const QString& baseFolder() const { return ctx_.baseFolder; }

  // --- issuer configuration ---
  void LoadIssuerSettings();
  void SaveIssuerSettings();
  void ConfNFe();
  void ConfNFCe();
  void Paths() override;
  void btnSalvarConfig_EngineClick();

  // --- handlers of the settings page ---
  void CBForEmisSelect(int item);
  void cbVersaoDFSelect();
  void RGTipoDanfeClick();
  void RGTipoEmisClick();
  void RGTipoAmbClick();
  void SpeedButton1Click();

  // --- widgets ---
  QLabel* imgCabecalho;
  QTabWidget* PageControl3;
  SettingsPage* Settings;
  ResponsePanes* PageControl2;
  XmlResponseView* WBResposta;
  QDockWidget* dockRespostas;
  lists::DocumentLists* Lists;
  WaitOverlay& waitOverlay() { return wait_; }

protected:
  void changeEvent(QEvent* event) override;

private:
  void BuildWindow();
  void ConnectWorkflowButtons();
  void ConnectConsultations();
  lists::ListGrid* Grid(workflows::List list) const;
  void FixedEngineSettings();
  void FormCreate();
  void FillUsuarios();
  void LoadHeaderPicture(const QString& fileName);
  void SetOutgoingNotesCaption(const QString& caption);
  void ShowModel55Features(bool on);
  // Runs a handler; what it raises reaches the error dialog, a silent abort shows nothing.
  void Guarded(const std::function<void()>& handler);

  Context ctx_;
  WaitOverlay wait_;
  QtOperator qtOperator_;
  Operator* op_;
  QString lastTipoEmissao_;
};

} // namespace pravex::shell
