#include "composition/PaymentKinds.h"

namespace pravex::composition {
namespace {

struct PaymentKind {
  long long code;
  std::optional<FormaPagamento> title;  // empty for the card, decided by its card kind
  FormaPagamento order;
};

constexpr PaymentKind kKinds[] = {
    {1, fpSemPagamento, fpSemPagamento},
    {2, fpOutro, fpOutro},
    {3, fpDuplicataMercantil, fpOutro},
    {4, fpCreditoLoja, fpCreditoLoja},
    {5, std::nullopt, fpOutro},
    {6, fpCheque, fpCheque},
    {7, fpCreditoLoja, fpCreditoLoja},
    {8, fpCreditoLoja, fpCreditoLoja},
    {9, fpOutro, fpOutro},
    {10, fpDinheiro, fpDinheiro},
    {11, fpOutro, fpOutro},
    {12, fpOutro, fpOutro},
    {13, fpBoletoBancario, fpBoletoBancario},
    {14, fpPagamentoInstantaneoEstatico, fpPagamentoInstantaneoEstatico},
    {15, fpDepositoBancario, fpDepositoBancario},
    {16, fpTransfBancario, fpTransfBancario},
    {17, fpValeAlimentacao, fpValeAlimentacao},
    {18, fpValeRefeicao, fpValeRefeicao},
    {19, fpValePresente, fpValePresente},
    {20, fpValeCombustivel, fpValeCombustivel},
    {24, fpProgramaFidelidade, fpProgramaFidelidade},
    {25, fpPagamentoInstantaneo, fpPagamentoInstantaneo},
    {26, fpCreditoLoja, fpCreditoLoja},
    {27, fpCartaoCredito, fpCartaoCredito},
    {28, fpOutro, fpOutro},
    {29, fpFalhaHardware, fpFalhaHardware},
};

const PaymentKind* find(long long code) {
  for (const auto& kind : kKinds)
    if (kind.code == code) return &kind;
  return nullptr;
}

} // namespace

std::optional<FormaPagamento> TitlePaymentForm(long long kind) {
  const PaymentKind* row = find(kind);
  return row ? row->title : std::nullopt;
}

std::optional<FormaPagamento> OrderPaymentForm(long long kind) {
  const PaymentKind* row = find(kind);
  return row ? std::optional<FormaPagamento>(row->order) : std::nullopt;
}

} // namespace pravex::composition
