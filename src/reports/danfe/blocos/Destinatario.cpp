/*
 * Draws the recipient block: a block title, then three rows of captioned fields laid out by
 * desenharLinhaCampos, with the address, document and dates prepared first. alturaDestinatario
 * gives the space the block takes and must stay equal to what desenharDestinatario draws.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"
#include "reports/danfe/blocos/LinhaCampos.h"

namespace pravex::reports {

double alturaDestinatario(const ContextoDANFE& ctx) { return alturaTitulo() + 3 * ctx.geo.linha; }

void desenharDestinatario(ContextoDANFE& ctx, QPointF o) {
  const Dest& d = ctx.nfe.dest;
  const Endereco& e = d.enderDest;
  const Ide& ide = ctx.nfe.ide;
  // Converted once, so the date in the second row and the hour in the third come from the same
  // value.
  const DateTime saida = noRelogioDaUF(ide.cUF, ide.dSaiEnt);
  const double h = ctx.geo.linha;
  desenharTitulo(ctx, o, QStringLiteral("DESTINATÁRIO / REMETENTE"));
  double y = o.y() + alturaTitulo();

  QString endereco = q(e.xLgr);
  // A number of "0" is dropped, so street "Rua A" with nro "0" prints as "Rua A".
  if (!e.nro.empty() && e.nro != "0") endereco += QStringLiteral(", ") + q(e.nro);
  if (!e.xCpl.empty()) endereco += QLatin1Char(' ') + q(e.xCpl);
  // Without a CNPJ/CPF the foreign id is printed unformatted.
  const QString documento = d.CNPJCPF.empty() ? q(d.idEstrangeiro) : formatarCNPJCPF(d.CNPJCPF);

  // Weights 5.4, 2.0 and 1.2 sum to 8.6, so the name gets about 63% of the body width.
  desenharLinhaCampos(
      ctx, {o.x(), y}, h,
      {{QStringLiteral("NOME / RAZÃO SOCIAL"), q(d.xNome), 5.4},
       {QStringLiteral("CNPJ / CPF"), documento, 2.0, Qt::AlignCenter},
       {QStringLiteral("DATA DA EMISSÃO"), formatarData(noRelogioDaUF(ide.cUF, ide.dEmi)), 1.2, Qt::AlignCenter}});
  y += h;
  // A CEP of 0 leaves its field blank instead of formatting a zero.
  desenharLinhaCampos(
      ctx, {o.x(), y}, h,
      {{QStringLiteral("ENDEREÇO"), endereco, 4.2},
       {QStringLiteral("BAIRRO / DISTRITO"), q(e.xBairro), 2.0},
       {QStringLiteral("CEP"), e.CEP ? formatarCEP(std::to_string(e.CEP)) : QString(), 1.2, Qt::AlignCenter},
       {QStringLiteral("DATA DA SAÍDA/ENTRADA"), formatarData(saida), 1.2, Qt::AlignCenter}});
  y += h;
  desenharLinhaCampos(ctx, {o.x(), y}, h,
                      {{QStringLiteral("MUNICÍPIO"), q(e.xMun), 3.0},
                       {QStringLiteral("FONE / FAX"), formatarFone(e.fone), 1.7, Qt::AlignCenter},
                       {QStringLiteral("UF"), q(e.UF), 0.5, Qt::AlignCenter},
                       {QStringLiteral("INSCRIÇÃO ESTADUAL"), q(d.IE), 2.2, Qt::AlignCenter},
                       {QStringLiteral("HORA DA SAÍDA/ENTRADA"), formatarHora(saida), 1.2, Qt::AlignCenter}});
}

} // namespace pravex::reports
