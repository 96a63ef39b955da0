#pragma once
// The buttons that start the workflows: those of the lists, the engine-operations panel (the
// hidden page "Engine_Botões") that the lists' buttons trigger, and Ctrl+Alt+T. Each handler runs
// its workflow on the session with the selected row of its list.
#ifndef Q_MOC_RUN
#include "workflows/Consultations.h"
#include "workflows/DiagnosticXml.h"
#include "workflows/EmailDelivery.h"
#include "workflows/Emission.h"
#include "workflows/NoteImport.h"
#include "workflows/Printing.h"
#endif

#include <QObject>

#include <functional>

namespace pravex::shell {

class F_PravexNFe;

class WorkflowButtons : public QObject {
  Q_OBJECT
public:
  explicit WorkflowButtons(F_PravexNFe& window);

  workflows::Emission Emissao;
  workflows::Consultations Consultas;
  workflows::DiagnosticXml Diagnostico;
  workflows::Printing Impressao;
  workflows::NoteImport Importacao;
  workflows::EmailDelivery Email;

  // --- the handlers ---
  void btnGerarClick();
  void btnGerarEnviarNFeClick();
  void btnEnviarClick();
  void Btn_ConsultarXmlPedidoClick();
  void btn_ReimprimirClick();
  void btnReenviarEmailClick();
  void btnConsultarClick();
  void ConsultarXmlDev();
  void btnConsultarCadClick();
  void btnImpXMLClick();
  void btnImpXmlEntradasClick();

private:
  void ConnectLists();
  void BuildEnginePanel();
  // The operator's column of "Saídas" is put back after a stop, as it was before the workflow.
  void KeepingOrdersColumn(const std::function<workflows::EmissionOutcome()>& workflow);
  // The send's outcome in the window's status line.
  void ShowOutcome(const workflows::EmissionOutcome& outcome);

  F_PravexNFe& w_;
};

} // namespace pravex::shell
