// The issuer and the recipient's address, shared by the composers.
#include "composition/PartyFields.h"

#include "composition/CompositionStop.h"
#include "composition/Messages.h"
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

void FillIssuer(const RowView& e, Operator& op, bool mapsMei, ModeloDF model, Emit& emit) {
  emit.CNPJCPF = e.Text("CNPJ");
  emit.IE = e.Text("IE");
  emit.xNome = e.Text("RAZAO_SOCIAL");
  emit.xFant = e.Text("FANTASIA");
  Endereco& a = emit.enderEmit;
  a.fone = e.Text("TELEFONE");
  a.CEP = CepOf(e.Text("CEP"), op, msg::kIssuerCep);
  a.xLgr = e.Text("LOGRADOURO");
  a.nro = e.Text("NUMERO");
  a.xCpl = e.Text("COMPLEMENTO");
  a.xBairro = e.Text("BAIRRO");
  if (e.IsNull("COD_CIDADE") || e.Integer("COD_CIDADE") == 0)
    SoftStop(op, model == moNFCe ? msg::kIssuerMunicipalityNFCe : msg::kIssuerMunicipality);
  a.cMun = static_cast<int>(e.Integer("COD_CIDADE"));
  a.xMun = e.Text("CIDADE");
  a.UF = e.Text("ESTADO");
  if (e.IsNull("COD_PAIS") || e.Integer("COD_PAIS") == 0) SoftStop(op, msg::kIssuerCountry);
  a.cPais = static_cast<int>(e.Integer("COD_PAIS"));
  a.xPais = e.Text("PAIS");
  if (model != moNFCe) {
    emit.IEST = e.Text("IEST");
    emit.IM = e.Text("IM");
    emit.CNAE = e.Text("CNAE");
  }
  for (const auto& [code, member] : kRegime)
    if (e.Text("CRT") == code && (mapsMei || member != crtMEI)) emit.CRT = member;
}

void FillAddress(const RowView& r, Operator& op, AddressRule rule, Endereco& a) {
  AddressCompleteness completeness;
  // A part's value; a required one that is empty takes its label in the message.
  const auto part = [&](AddressPart which, const char* column) {
    std::string value = r.Text(column);
    if (rule == AddressRule::Complete) completeness.Check(which, value);
    return value;
  };
  a.fone = r.Text("TELEFONE");
  a.xLgr = part(kStreet, "LOGRADOURO");
  a.nro = part(kNumber, "NUMERO");
  a.xCpl = r.Text("COMPLEMENTO");
  a.xBairro = part(kDistrict, "BAIRRO");
  part(kCep, "CEP");
  a.CEP = CepOf(r.Text("CEP"), op, msg::kRecipientCep);
  if (r.IsNull("COD_CIDADE") || r.Integer("COD_CIDADE") == 0) SoftStop(op, msg::kRecipientMunicipality);
  a.cMun = static_cast<int>(r.Integer("COD_CIDADE"));
  a.xMun = part(kCity, "CIDADE");
  a.UF = part(kState, "ESTADO");
  if (r.IsNull("COD_PAIS") || r.Integer("COD_PAIS") == 0) SoftStop(op, msg::kRecipientCountry);
  a.cPais = static_cast<int>(r.Integer("COD_PAIS"));
  a.xPais = part(kCountry, "PAIS");
  completeness.AbortWhenIncomplete(op);
}

} // namespace pravex::composition
