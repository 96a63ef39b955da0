#pragma once
// What the workflows ask of the main window besides the operator's dialogs: its engine and data
// module, the choices of the settings page, the document lists, the page control and the response
// panes. The desktop window implements it; tests and the command line drive the same workflows
// through it.
#include "engine/NFeEngine.h"
#include "composition/CompositionContext.h"
#include "erp/DmNFe.h"
#include "workflows/ListRow.h"
#include "workflows/Operator.h"

#include <optional>
#include <string>
#include <vector>

namespace pravex::workflows {

// Positions of the main page control.
enum Page { pgSaidas = 0, pgEntradas, pgXmlSaidas, pgXmlEntradas, pgNFs, pgNfsEntradas, pgXmlResposta,
            pgEngineConfiguracoes, pgConfiguracoes, pgEngineBotoes, pgNFCs, pgTsNFCe, pgTestes };

// The document lists (their grids).
enum class List { Saidas, Entradas, XmlSaidas, XmlEntradas, NFs, NfsEntradas };

// Pages of the response page control, in order.
enum class ResponsePage { Respostas, XmlResposta, Log, NFe, RetornoCompletoWS, Dados, RetornoConsultaNFe };

// Buttons a workflow moves the focus to.
enum class Button { GerarEnviarNFe, AtualizarXML };

class MainWindow {
public:
  virtual ~MainWindow() = default;

  virtual NFeEngine& Engine() = 0;
  virtual erp::Dm_NFe& Dm() = 0;
  virtual Operator& Op() = 0;
  // The program's folder (the base folder), without a trailing separator.
  virtual std::string ExecutableFolder() = 0;
  // The clock of the workflows (deadlines, generation times).
  virtual DateTime Now() = 0;

  // --- the settings page ---
  // " Modo ": 0 NF-e (model 55), 1 NFC-e (model 65).
  virtual int Modo() = 0;
  // "Síncrono/Assíncrono" on "Síncrono".
  virtual bool Sincrono() = 0;
  virtual composition::SettingsPageChoices Choices() = 0;
  // Sets the engine's folders (and the reports' PDF folders) for the current model.
  virtual void Paths() = 0;
  // " Orientação do DANFE ": 0 "Retrato", 1 "Paisagem".
  virtual int OrientacaoDANFE() = 0;

  // --- the report components ---
  // Makes the NF-e DANFE (DANFeReport1) the engine's printing component, with that orientation.
  virtual void UseDANFeReport(TpImp orientation) = 0;
  // Makes the NFC-e receipt (DANFCeReport1) the engine's printing component.
  virtual void UseDANFCeReport(TpImp type, bool consumerCopy) = 0;

  // --- the lists ---
  virtual std::optional<ListRow> SelectedRow(List list) = 0;
  virtual void Refresh(List list) = 0;
  // The selected column of a list, remembered before a workflow and put back after a stop.
  virtual int SelectedColumn(List list) = 0;
  virtual void SetSelectedColumn(List list, int column) = 0;
  virtual void Focus(Button button) = 0;
  virtual void BringToFront(Page page) = 0;
  virtual void BringToFront(ResponsePage page) = 0;

  // --- the response panes ---
  // "Respostas" gets retWS, "Retorno Completo WS" retornoWS, and the browser shows retornoWS
  // (with the "Empresa: " line when the engine holds a document).
  virtual void ShowResponse(const std::string& retWS, const std::string& retornoWS) = 0;
  virtual void ShowXmlInTree(const std::string& xml) = 0;
  virtual void AppendDados(const std::vector<std::string>& lines) = 0;
  // Replaces "Respostas" with a file's text.
  virtual void LoadRespostas(const std::string& fileName) = 0;
};

} // namespace pravex::workflows
