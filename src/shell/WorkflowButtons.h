#pragma once
// The buttons that start the workflows: those of the lists, the engine-operations panel (the
// hidden page "Engine_Botões") that the lists' buttons trigger, and Ctrl+Alt+T. Each handler runs
// its workflow on the session with the selected row of its list.
#ifndef Q_MOC_RUN
#include "shell/F_NFeInutilizacao.h"
#include "workflows/Cancellation.h"
#include "workflows/Consultations.h"
#include "workflows/CorrectionLetter.h"
#include "workflows/DiagnosticXml.h"
#include "workflows/EmailDelivery.h"
#include "workflows/Emission.h"
#include "workflows/EntryEmission.h"
#include "workflows/NoteImport.h"
#include "workflows/NumberVoiding.h"
#include "workflows/Printing.h"
#include "workflows/ProtocolAttachment.h"
#include "workflows/SignatureCheck.h"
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
  workflows::Cancellation Cancelamento;
  workflows::CorrectionLetter CartaCorrecao;
  F_NFeInutilizacao::Opener DialogoInutilizacao;
  workflows::NumberVoiding Inutilizacao;
  workflows::EntryEmission Entradas;
  workflows::ProtocolAttachment Protocolo;
  workflows::SignatureCheck Assinatura;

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
  void btnConsultarCadEntradasClick();
  void btnImpXMLClick();
  void btnImpXmlEntradasClick();
  void btnCancXMLClick();
  void btnCancXMLDevClick();
  void btnCancCHAVEClick();
  void btnCancCHAVEDevClick();
  void btnCartaCorrecaoClick();
  void btnCartaCorrecaoDevClick();
  void Button14Click();
  void btnInutilizarNumClick();
  void btnInutilizarNumDevClickClick();
  void Button18Click();
  // "Imprimir Evento": the last event recorded for the selected note of "NF-e's de Saídas".
  void btnImprimirCCeClick();
  void btnGerarEntradaClick();
  void btnGerarEnviarEntradaClick();
  void btn_EnviarDevClick();
  void btnAdicionarProtNFeClick();
  void btnValidarAssinaturaClick();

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
