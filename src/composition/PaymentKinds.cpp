/*
 * Maps the ERP's receivable document kinds to a form of payment through one fixed table, with
 * columns for an NF-e title, an NF-e order, an NFC-e title and an NFC-e order. TitlePaymentForm
 * and OrderPaymentForm both find a kind's row with the same linear search. Each then picks a
 * column by model: moNFCe selects the NFC-e columns and every other model the NF-e ones. A kind
 * missing from the table gives an empty optional. The card row's title columns are also empty, so
 * the caller cannot tell a card title from an unknown kind by the result alone.
 */
#include "composition/PaymentKinds.h"

namespace pravex::composition {
namespace {

// One row of the table; code is the TAR_FKDOC_ID or IND_PAG value that is searched for.
struct PaymentKind {
  long long code;
  std::optional<FormaPagamento> title;  // empty for the card, decided by its card kind
  // The form used when the order has no titles; it is never empty, unlike the title columns.
  FormaPagamento order;
  std::optional<FormaPagamento> nfceTitle;
  FormaPagamento nfceOrder;
};

// Stands for the empty form in the card row's title columns.
constexpr auto kCard = std::nullopt;

//  kind  NF-e title                      NF-e order                      NFC-e title                     NFC-e order
constexpr PaymentKind kKinds[] = {
    {1,  fpSemPagamento,                 fpSemPagamento,                 fpDinheiro,                     fpDinheiro},
    {2,  fpOutro,                        fpOutro,                        fpDinheiro,                     fpDinheiro},
    {3,  fpDuplicataMercantil,           fpOutro,                        fpDuplicataMercantil,           fpDinheiro},
    {4,  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja},
    {5,  kCard,                          fpOutro,                        kCard,                          fpDinheiro},
    {6,  fpCheque,                       fpCheque,                       fpDinheiro,                     fpCheque},
    {7,  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja},
    {8,  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja},
    {9,  fpOutro,                        fpOutro,                        fpDinheiro,                     fpDinheiro},
    {10, fpDinheiro,                     fpDinheiro,                     fpDinheiro,                     fpDinheiro},
    {11, fpOutro,                        fpOutro,                        fpDinheiro,                     fpDinheiro},
    {12, fpOutro,                        fpOutro,                        fpDinheiro,                     fpDinheiro},
    {13, fpBoletoBancario,               fpBoletoBancario,               fpBoletoBancario,               fpBoletoBancario},
    {14, fpPagamentoInstantaneoEstatico, fpPagamentoInstantaneoEstatico, fpPagamentoInstantaneoEstatico, fpPagamentoInstantaneoEstatico},
    {15, fpDepositoBancario,             fpDepositoBancario,             fpDepositoBancario,             fpDepositoBancario},
    {16, fpTransfBancario,               fpTransfBancario,               fpTransfBancario,               fpTransfBancario},
    {17, fpValeAlimentacao,              fpValeAlimentacao,              fpValeAlimentacao,              fpValeAlimentacao},
    {18, fpValeRefeicao,                 fpValeRefeicao,                 fpValeRefeicao,                 fpValeRefeicao},
    {19, fpValePresente,                 fpValePresente,                 fpValePresente,                 fpValePresente},
    {20, fpValeCombustivel,              fpValeCombustivel,              fpValeCombustivel,              fpValeCombustivel},
    {24, fpProgramaFidelidade,           fpProgramaFidelidade,           fpProgramaFidelidade,           fpProgramaFidelidade},
    {25, fpPagamentoInstantaneo,         fpPagamentoInstantaneo,         fpPagamentoInstantaneo,         fpPagamentoInstantaneo},
    {26, fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja,                  fpCreditoLoja},
    {27, fpCartaoCredito,                fpCartaoCredito,                fpCartaoCredito,                fpCartaoCredito},
    {28, fpOutro,                        fpOutro,                        fpOutro,                        fpOutro},
    {29, fpFalhaHardware,                fpFalhaHardware,                fpFalhaHardware,                fpFalhaHardware},
};

// Linear search returning a pointer into the static table, or null for a code that is absent, such
// as 0, 21, 22 or 23. Codes in the table are unique, so the first match is the only match.
const PaymentKind* find(long long code) {
  for (const auto& kind : kKinds)
    if (kind.code == code) return &kind;
  return nullptr;
}

} // namespace

std::optional<FormaPagamento> TitlePaymentForm(long long kind, ModeloDF model) {
  const PaymentKind* row = find(kind);
  if (!row) return std::nullopt;
  // For example, kind 6 gives fpCheque on an NF-e and fpDinheiro on an NFC-e; kind 5 gives an
  // empty form in both models.
  return model == moNFCe ? row->nfceTitle : row->title;
}

std::optional<FormaPagamento> OrderPaymentForm(long long kind, ModeloDF model) {
  const PaymentKind* row = find(kind);
  if (!row) return std::nullopt;
  // For example, kind 3 gives fpOutro on an NF-e and fpDinheiro on an NFC-e.
  return model == moNFCe ? row->nfceOrder : row->order;
}

} // namespace pravex::composition
