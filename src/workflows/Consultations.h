#pragma once
// The read-only questions to the tax authority: the status of the authorization service, the
// situation of a note from its stored XML, and the registry of the issuing company. Nothing here
// writes to the ERP database.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class Consultations {
public:
  explicit Consultations(IssuerSession& s) : s_(s) {}

  void btnStatusServClick();      // "Status Serviço"
  void btnConsultarClick(const SelectedRow& note);  // "Consultar carregando XML": a note of "NF-e's de Saídas"
  void ConsultarXmlDev(const SelectedRow& note);    // the same on "Nf-e's de Entradas"
  void btnConsCadClick();         // "Consulta Cadastro": the issuing company
  void btnConsultarCadClick();    // "CONSULTAR CADASTRO" on "Saídas" and "Entradas"

private:
  void ConsultStoredXml(const SelectedRow& note);
  // Loads the row's note from its monthly folder; false when there is no row or no readable file.
  bool LoadStoredXml(const SelectedRow& note);
  // Consults the loaded note and records what the authority holds of it.
  void ConsultLoaded();
  void ShowConsultation();

  IssuerSession& s_;
};

} // namespace pravex::workflows
