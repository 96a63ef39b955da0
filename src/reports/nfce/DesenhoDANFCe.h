#pragma once
// The NFC-e receipt and the cancellation receipt drawn on a roll: the texts, conditions and order
// of the receipt's sections.
#include "engine/model/NFeModel.h"
#include "reports/nfce/FitaDANFCe.h"
#include "reports/nfce/OpcoesDANFCe.h"

namespace pravex::reports {

// Draws on the tape and returns the height used, in mm (the caller sizes the page with it).
double desenharDANFCe(const NFe& nfe, const OpcoesDANFCe& opcoes, FitaDANFCe& fita);
double desenharDANFCeCancelado(const NFe& nfe, const OpcoesDANFCe& opcoes, FitaDANFCe& fita);

// How the receipt names a payment: its type and, for a card, the brand.
QString DescricaoPagamento(const DetPag& pagamento);
// "CONSUMIDOR CPF: …", "CONSUMIDOR CNPJ: …", "CONSUMIDOR Id. Estrangeiro: …" or "CONSUMIDOR NÃO IDENTIFICADO".
QString LinhaConsumidor(const Dest& dest);

} // namespace pravex::reports
