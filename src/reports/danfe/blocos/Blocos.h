#pragma once
// The blocks of the DANFE form, each drawn into the area it is given. Blocks whose height depends
// on the document say how tall they will be before they are drawn.
#include "reports/danfe/ContextoDANFE.h"

#include <QStringList>

namespace pravex::reports {

// Receipt stub of page 1 with its cut line; turned by 90 degrees in landscape.
void desenharCanhoto(ContextoDANFE& ctx);

// Issuer, DANFE title, key and protocol: the header every sheet repeats. Returns its height.
double alturaCabecalho(const ContextoDANFE& ctx);
void desenharCabecalho(ContextoDANFE& ctx, QPointF origem);

double alturaDestinatario(const ContextoDANFE& ctx);
void desenharDestinatario(ContextoDANFE& ctx, QPointF origem);

// Invoice and instalments; 0 when neither is printed.
double alturaFatura(ContextoDANFE& ctx);
void desenharFatura(ContextoDANFE& ctx, QPointF origem);

double alturaImposto(const ContextoDANFE& ctx);
void desenharImposto(ContextoDANFE& ctx, QPointF origem);

double alturaTransporte(const ContextoDANFE& ctx);
void desenharTransporte(ContextoDANFE& ctx, QPointF origem);

double alturaIssqn(const ContextoDANFE& ctx);
void desenharIssqn(ContextoDANFE& ctx, QPointF origem);

// The additional information as lines wrapped to the box of page 1.
QStringList linhasDadosAdicionais(ContextoDANFE& ctx);
double larguraInformacoesComplementares(const ContextoDANFE& ctx);
// Page-1 box holding `linhas`; `altura` is the box height chosen by the pager.
void desenharDadosAdicionais(ContextoDANFE& ctx, QPointF origem, double altura, const QStringList& linhas);
// Continuation of the lines that did not fit, on a later sheet.
double alturaContinuacaoAdicionais(ContextoDANFE& ctx, int linhas);
void desenharContinuacaoAdicionais(ContextoDANFE& ctx, QPointF origem, const QStringList& linhas);

// Print time, user and system line at the bottom of every sheet.
double alturaRodape();
void desenharRodape(ContextoDANFE& ctx, const QRectF& corpo);

// Stamp, environment line and contingency notices over the item area.
void desenharCarimbos(ContextoDANFE& ctx, const QRectF& areaItens);

// Title printed above a group of fields, and its height.
double alturaTitulo();
void desenharTitulo(ContextoDANFE& ctx, QPointF origem, const QString& titulo);

} // namespace pravex::reports
