#pragma once
// The read-only questions to the tax authority: the status of the authorization service, the
// situation of a note from its stored XML, and the registry of the issuing company or of the
// selected row's counterpart. Nothing here writes to the ERP database.
#include "workflows/SessionTypes.h"

namespace pravex::workflows {

class Consultations {
public:
  // Whose registry "CONSULTAR CADASTRO" asks for: the customer of an order of "Saídas" or the party
  // of an entry of "Entradas".
  enum class Counterpart { OrderCustomer, EntryParty };

  explicit Consultations(IssuerSession& s) : s_(s) {}

  void btnStatusServClick();      // "Status Serviço"
  void btnConsultarClick(const SelectedRow& note);  // "Consultar carregando XML": a note of "NF-e's de Saídas"
  void ConsultarXmlDev(const SelectedRow& note);    // the same on "Nf-e's de Entradas"
  void btnConsCadClick();         // "Consulta Cadastro": the issuing company
  // "CONSULTAR CADASTRO" on "Saídas" and "Entradas": the registry of the row's counterpart; the
  // window stays on its page.
  void btnConsultarCadClick(const SelectedRow& row, Counterpart who);

private:
  void ConsultStoredXml(const SelectedRow& note);
  // Loads the row's note from its monthly folder; false when there is no row or no readable file.
  bool LoadStoredXml(const SelectedRow& note);
  // Consults the loaded note and records what the authority holds of it.
  void ConsultLoaded();
  void ShowConsultation();
  // Asks the state `uf` for one identifier (a CNPJ, a CPF or else an IE) and tells the answer.
  void ConsultRegistry(const std::string& uf, const std::string& document, const std::string& ie);

  IssuerSession& s_;
};

} // namespace pravex::workflows
