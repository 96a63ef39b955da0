#pragma once
// The read-only questions to the tax authority: the status of the authorization service, the
// situation of a note from its stored XML, and the registry of the issuing company. Nothing here
// writes to the ERP database.
#include "workflows/MainWindow.h"

namespace pravex::workflows {

class Consultations {
public:
  explicit Consultations(MainWindow& window) : w_(window) {}

  void btnStatusServClick();      // "Status Serviço"
  void btnConsultarClick();       // "Consultar carregando XML": the selected note of "NF-e's de Saídas"
  void ConsultarXmlDev();         // the same on "Nf-e's de Entradas"
  void btnConsCadClick();         // "Consulta Cadastro": the issuing company
  void btnConsultarCadClick();    // "CONSULTAR CADASTRO" on "Saídas" and "Entradas"

private:
  void ConsultStoredXml(List list);
  void ConsultLoaded(const std::string& file);
  void ShowConsultation();

  MainWindow& w_;
};

} // namespace pravex::workflows
