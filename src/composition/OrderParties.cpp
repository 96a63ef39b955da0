// The parties of the note: issuer (Emit), recipient (Dest) with its validations, delivery place
// (Entrega) and the authorized downloaders (autXML).
#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/OrderComposition.h"
#include "composition/PartyFields.h"
#include "composition/TextConversions.h"

namespace pravex::composition {

// Passes true for MEI mapping, so an issuer whose CRT is "4" gets the MEI regime; the model
// decides whether IEST, IM and CNAE are filled.
void OrderComposition::Issuer() { FillIssuer(s_.Issuer, s_.Op, true, model_, nfe_.emit); }

void OrderComposition::Recipient() {
  // The rows are kept in a member because recipient_ is a view over their first row.
  // OtherStateWithoutIE and Transport read recipient_ after this method returns.
  recipientRows_ = s_.Dm.Destinatario(s_.Header.Integer("NUMERO"));
  recipient_ = RowView::First(recipientRows_);
  // An order with no recipient row goes to SoftStop with the contributor message.
  if (recipient_.Empty()) SoftStop(s_.Op, msg::kContribuinteSecond);
  const RowView& r = recipient_;
  Dest& dest = nfe_.dest;
  dest.CNPJCPF = r.Text("CNPJ");

  const std::string ie = Trim(r.Text("IE"));
  // The exempt flag is checked before the contributor flag. A contributor whose IE is blank after
  // trimming is also reported as exempt. For example, CONTRIBUINTE "S" with IE "  " gives
  // inIsento, and neither flag "S" gives inNaoContribuinte.
  if (r.Text("CONTRIBUINTE_ISENTO") == "S") {
    dest.indIEDest = inIsento;
  } else if (r.Text("CONTRIBUINTE") == "S") {
    dest.indIEDest = ie.empty() ? inIsento : inContribuinte;
  } else {
    dest.indIEDest = inNaoContribuinte;
  }
  // Only a contributor carries the trimmed IE; exempt and non-contributor recipients get an empty
  // IE.
  dest.IE = dest.indIEDest == inContribuinte ? ie : std::string();
  dest.ISUF = r.Text("SUFRAMA");
  dest.xNome = r.Text("RAZAO_SOCIAL");
  // Complete: any missing street, number, district, CEP, city, state or country aborts with their
  // names.
  FillAddress(r, s_.Op, AddressRule::Complete, dest.enderDest);
}

// The consumer typed at the sale, when the sale names one other than the issuer itself.
void OrderComposition::RecipientNFCe() {
  recipientRows_ = s_.Dm.Destinatario(s_.Header.Integer("NUMERO"));
  recipient_ = RowView::First(recipientRows_);
  const RowView& r = recipient_;
  // When the typed document equals the issuer's own CNPJ, dest is left as it was and no consumer
  // is written.
  if (r.Text("CNPJ_CPF_AVULSO") == s_.Issuer.Text("CNPJ")) return;
  Dest& dest = nfe_.dest;
  dest.CNPJCPF = r.Text("CNPJ_CPF_AVULSO");
  // A consumer typed at the sale is always a non-contributor with no IE.
  dest.indIEDest = inNaoContribuinte;
  dest.ISUF = r.Text("SUFRAMA");
  dest.xNome = r.Text("NOME_AVULSO");
  // AsTyped skips the completeness check, but the CEP length, municipality and country checks
  // still run.
  FillAddress(r, s_.Op, AddressRule::AsTyped, dest.enderDest);
}

void OrderComposition::DeliveryPlace() {
  const erp::Rows rows = s_.Dm.TranspEndEntrega(s_.Header.Integer("NUMERO"));
  // An order without a delivery row leaves entrega untouched.
  if (rows.empty()) return;
  const RowView r(&rows.front());
  Local& e = nfe_.entrega;
  e.CNPJCPF = r.Text("CPFCNPJ");
  e.xNome = r.Text("NOME");
  e.xLgr = r.Text("LOGRADOURO");
  e.nro = r.Text("NUMERO");
  e.xCpl = r.Text("COMPLEMENTO");
  e.xBairro = r.Text("BAIRRO");
  e.cMun = static_cast<int>(r.Integer("COD_CIDADE"));
  e.xMun = r.Text("CIDADE");
  e.UF = r.Text("ESTADO");
  // Unlike FillAddress, the CEP here is converted with no length check and no default.
  e.CEP = static_cast<int>(StrToInt(r.Text("CEP")));
  e.cPais = static_cast<int>(r.Integer("COD_PAIS"));
  e.xPais = r.Text("PAIS_NOME");
  e.fone = r.Text("TELEFONE");
  e.email = r.Text("EMAIL");
  e.IE = r.Text("IE");
}

void OrderComposition::AuthorizedDownloaders() {
  const erp::Rows rows = s_.Dm.AutDocsXml(s_.Header.Integer("NUMERO"));
  // An order with no authorized downloader goes to SoftStop.
  if (rows.empty()) SoftStop(s_.Op, msg::kNoDownloader);
  // Adds one autXML entry per row, carrying its CPF/CNPJ.
  for (const erp::Row& row : rows) nfe_.autXML.push_back(AutXML{row.text("CPFCNPJ")});
}

} // namespace pravex::composition
