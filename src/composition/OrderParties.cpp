// The parties of the note: issuer (Emit), recipient (Dest) with its validations, delivery place
// (Entrega) and the authorized downloaders (autXML).
#include "composition/CompositionStop.h"
#include "composition/Messages.h"
#include "composition/OrderComposition.h"
#include "composition/TextConversions.h"

#include <utility>

namespace pravex::composition {
namespace {

// The CEP of an address with no CEP.
constexpr int kDefaultCep = 44100000;

constexpr std::pair<const char*, RegimeTributario> kRegime[] = {
    {"1", crtSimplesNacional}, {"2", crtSimplesExcessoReceita}, {"3", crtRegimeNormal}, {"4", crtMEI}};

// A CEP is converted first, so one with a hyphen fails the conversion before its length is seen.
int CepOf(const std::string& cep, Operator& op, const char* wrongLength) {
  if (cep.empty()) return kDefaultCep;
  const long long value = StrToInt(cep);
  if (CharCount(cep) != 8) SoftStop(op, wrongLength);
  return static_cast<int>(value);
}

// The seven parts of the recipient's address that must be filled, with the label each one puts
// into its slot of the message when it is missing.
enum AddressPart { kStreet, kNumber, kDistrict, kCep, kCity, kState, kCountry, kAddressParts };
constexpr const char* kAddressLabels[kAddressParts] = {
    "\" endereço \"", "\" número \"", "\" bairro \"", "\" CEP \"",
    " \" cidade \" ",  " \" UF \" ",   " \" país \" "};

class AddressCompleteness {
public:
  // The part's value when it is filled; an empty one takes its label.
  bool Check(AddressPart part, const std::string& value) {
    if (!value.empty()) return true;
    slots_[part] = kAddressLabels[part];
    ++missing_;
    return false;
  }

  void AbortWhenIncomplete(Operator& op) const {
    if (missing_ == 0) return;
    std::string joined;
    for (int i = 0; i < kAddressParts; ++i) joined += (i ? " " : "") + slots_[i];
    if (missing_ >= 2)
      Abort(op, msg::kAddressPlural + joined + msg::kAddressPluralTail);
    Abort(op, msg::kAddressSingular + joined + msg::kAddressSingularTail);
  }

private:
  std::string slots_[kAddressParts];
  int missing_ = 0;
};

} // namespace

void OrderComposition::Issuer() {
  const RowView& e = s_.Issuer;
  Emit& emit = nfe_.emit;
  emit.CNPJCPF = e.Text("CNPJ");
  emit.IE = e.Text("IE");
  emit.xNome = e.Text("RAZAO_SOCIAL");
  emit.xFant = e.Text("FANTASIA");
  Endereco& a = emit.enderEmit;
  a.fone = e.Text("TELEFONE");
  a.CEP = CepOf(e.Text("CEP"), s_.Op, msg::kIssuerCep);
  a.xLgr = e.Text("LOGRADOURO");
  a.nro = e.Text("NUMERO");
  a.xCpl = e.Text("COMPLEMENTO");
  a.xBairro = e.Text("BAIRRO");
  if (e.IsNull("COD_CIDADE") || e.Integer("COD_CIDADE") == 0)
    SoftStop(s_.Op, NFCe() ? msg::kIssuerMunicipalityNFCe : msg::kIssuerMunicipality);
  a.cMun = static_cast<int>(e.Integer("COD_CIDADE"));
  a.xMun = e.Text("CIDADE");
  a.UF = e.Text("ESTADO");
  if (e.IsNull("COD_PAIS") || e.Integer("COD_PAIS") == 0) SoftStop(s_.Op, msg::kIssuerCountry);
  a.cPais = static_cast<int>(e.Integer("COD_PAIS"));
  a.xPais = e.Text("PAIS");
  if (!NFCe()) {
    emit.IEST = e.Text("IEST");
    emit.IM = e.Text("IM");
    emit.CNAE = e.Text("CNAE");
  }
  for (const auto& [code, member] : kRegime)
    if (e.Text("CRT") == code) emit.CRT = member;
}

void OrderComposition::Recipient() {
  recipientRows_ = s_.Dm.Destinatario(s_.Header.Integer("NUMERO"));
  recipient_ = RowView::First(recipientRows_);
  if (recipient_.Empty()) SoftStop(s_.Op, msg::kContribuinteSecond);
  const RowView& r = recipient_;
  Dest& dest = nfe_.dest;
  dest.CNPJCPF = r.Text("CNPJ");

  const std::string ie = Trim(r.Text("IE"));
  if (r.Text("CONTRIBUINTE_ISENTO") == "S") {
    dest.indIEDest = inIsento;
  } else if (r.Text("CONTRIBUINTE") == "S") {
    dest.indIEDest = ie.empty() ? inIsento : inContribuinte;
  } else {
    dest.indIEDest = inNaoContribuinte;
  }
  dest.IE = dest.indIEDest == inContribuinte ? ie : std::string();
  dest.ISUF = r.Text("SUFRAMA");
  dest.xNome = r.Text("RAZAO_SOCIAL");

  Endereco& a = dest.enderDest;
  a.fone = r.Text("TELEFONE");
  AddressCompleteness completeness;
  if (completeness.Check(kStreet, r.Text("LOGRADOURO"))) a.xLgr = r.Text("LOGRADOURO");
  if (completeness.Check(kNumber, r.Text("NUMERO"))) a.nro = r.Text("NUMERO");
  if (!r.Text("COMPLEMENTO").empty()) a.xCpl = r.Text("COMPLEMENTO");
  if (completeness.Check(kDistrict, r.Text("BAIRRO"))) a.xBairro = r.Text("BAIRRO");
  completeness.Check(kCep, r.Text("CEP"));
  a.CEP = CepOf(r.Text("CEP"), s_.Op, msg::kRecipientCep);
  if (r.IsNull("COD_CIDADE") || r.Integer("COD_CIDADE") == 0) SoftStop(s_.Op, msg::kRecipientMunicipality);
  a.cMun = static_cast<int>(r.Integer("COD_CIDADE"));
  if (completeness.Check(kCity, r.Text("CIDADE"))) a.xMun = r.Text("CIDADE");
  if (completeness.Check(kState, r.Text("ESTADO"))) a.UF = r.Text("ESTADO");
  if (r.IsNull("COD_PAIS") || r.Integer("COD_PAIS") == 0) SoftStop(s_.Op, msg::kRecipientCountry);
  a.cPais = static_cast<int>(r.Integer("COD_PAIS"));
  if (completeness.Check(kCountry, r.Text("PAIS"))) a.xPais = r.Text("PAIS");
  completeness.AbortWhenIncomplete(s_.Op);
}

// The consumer typed at the sale, when the sale names one other than the issuer itself.
void OrderComposition::RecipientNFCe() {
  recipientRows_ = s_.Dm.Destinatario(s_.Header.Integer("NUMERO"));
  recipient_ = RowView::First(recipientRows_);
  const RowView& r = recipient_;
  if (r.Text("CNPJ_CPF_AVULSO") == s_.Issuer.Text("CNPJ")) return;
  Dest& dest = nfe_.dest;
  dest.CNPJCPF = r.Text("CNPJ_CPF_AVULSO");
  dest.indIEDest = inNaoContribuinte;
  dest.ISUF = r.Text("SUFRAMA");
  dest.xNome = r.Text("NOME_AVULSO");
  Endereco& a = dest.enderDest;
  a.fone = r.Text("TELEFONE");
  a.CEP = CepOf(r.Text("CEP"), s_.Op, msg::kRecipientCep);
  a.xLgr = r.Text("LOGRADOURO");
  a.nro = r.Text("NUMERO");
  a.xCpl = r.Text("COMPLEMENTO");
  a.xBairro = r.Text("BAIRRO");
  if (r.IsNull("COD_CIDADE") || r.Integer("COD_CIDADE") == 0) SoftStop(s_.Op, msg::kRecipientMunicipality);
  a.cMun = static_cast<int>(r.Integer("COD_CIDADE"));
  a.xMun = r.Text("CIDADE");
  a.UF = r.Text("ESTADO");
  if (r.IsNull("COD_PAIS") || r.Integer("COD_PAIS") == 0) SoftStop(s_.Op, msg::kRecipientCountry);
  a.cPais = static_cast<int>(r.Integer("COD_PAIS"));
  a.xPais = r.Text("PAIS");
}

void OrderComposition::DeliveryPlace() {
  const erp::Rows rows = s_.Dm.TranspEndEntrega(s_.Header.Integer("NUMERO"));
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
  e.CEP = static_cast<int>(StrToInt(r.Text("CEP")));
  e.cPais = static_cast<int>(r.Integer("COD_PAIS"));
  e.xPais = r.Text("PAIS_NOME");
  e.fone = r.Text("TELEFONE");
  e.email = r.Text("EMAIL");
  e.IE = r.Text("IE");
}

void OrderComposition::AuthorizedDownloaders() {
  const erp::Rows rows = s_.Dm.AutDocsXml(s_.Header.Integer("NUMERO"));
  if (rows.empty()) SoftStop(s_.Op, msg::kNoDownloader);
  for (const erp::Row& row : rows) nfe_.autXML.push_back(AutXML{row.text("CPFCNPJ")});
}

} // namespace pravex::composition
