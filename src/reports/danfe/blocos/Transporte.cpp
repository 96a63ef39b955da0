/*
 * Draws the carrier and volumes block: a title and three rows of captioned fields. The freight
 * mode is turned into its printed label, and all volumes are folded into a single row.
 * alturaTransporte reserves the title plus the three rows that desenharTransporte draws.
 */
#include "reports/danfe/DanfeFormato.h"
#include "reports/danfe/blocos/Blocos.h"
#include "reports/danfe/blocos/LinhaCampos.h"

namespace pravex::reports {

namespace {

struct TextoModFrete {
  ModFrete modFrete;
  const char* texto;
};
const TextoModFrete kModFreteTexto[] = {
    {mfContaEmitente, "0 - EMITENTE"},          {mfContaDestinatario, "1 - DESTINATÁRIO"},
    {mfContaTerceiros, "2 - TERCEIROS"},        {mfProprioRemetente, "3 - PRÓPRIO REMETENTE"},
    {mfProprioDestinatario, "4 - PRÓPRIO DESTINATÁRIO"}, {mfSemFrete, "9 - SEM FRETE"}};

// Searches the table in order; a mode that is not listed gives an empty field.
QString freteConta(ModFrete m) {
  for (const auto& t : kModFreteTexto)
    if (t.modFrete == m) return QString::fromUtf8(t.texto);
  return {};
}

// The volumes of the note as one line: quantities and weights added up, texts of the first one.
Vol somaVolumes(const std::vector<Vol>& volumes) {
  // With an empty list, the sums stay at their default-constructed values and no text is copied.
  Vol soma;
  for (const Vol& v : volumes) {
    soma.qVol += v.qVol;
    soma.pesoB += v.pesoB;
    soma.pesoL += v.pesoL;
  }
  if (!volumes.empty()) {
    soma.esp = volumes.front().esp;
    soma.marca = volumes.front().marca;
    soma.nVol = volumes.front().nVol;
  }
  return soma;
}

} // namespace

double alturaTransporte(const ContextoDANFE& ctx) { return alturaTitulo() + 3 * ctx.geo.linha; }

void desenharTransporte(ContextoDANFE& ctx, QPointF o) {
  const Transp& t = ctx.nfe.transp;
  const double h = ctx.geo.linha;
  desenharTitulo(ctx, o, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
  double y = o.y() + alturaTitulo();
  // Weights sum to 11.0 here as in the next row. So ENDEREÇO (4.2) sits under NOME / RAZÃO SOCIAL
  // (4.2), and both UF cells span 8.5 to 9.0 of 11.
  desenharLinhaCampos(ctx, {o.x(), y}, h,
                      {{QStringLiteral("NOME / RAZÃO SOCIAL"), q(t.transporta.xNome), 4.2},
                       {QStringLiteral("FRETE POR CONTA"), freteConta(t.modFrete), 1.9, Qt::AlignCenter},
                       {QStringLiteral("CÓDIGO ANTT"), q(t.veicTransp.RNTC), 1.2, Qt::AlignCenter},
                       {QStringLiteral("PLACA DO VEÍCULO"), q(t.veicTransp.placa), 1.2, Qt::AlignCenter},
                       {QStringLiteral("UF"), q(t.veicTransp.UF), 0.5, Qt::AlignCenter},
                       {QStringLiteral("CNPJ / CPF"), formatarCNPJCPF(t.transporta.CNPJCPF), 2.0, Qt::AlignCenter}});
  y += h;
  desenharLinhaCampos(ctx, {o.x(), y}, h,
                      {{QStringLiteral("ENDEREÇO"), q(t.transporta.xEnder), 4.2},
                       {QStringLiteral("MUNICÍPIO"), q(t.transporta.xMun), 4.3},
                       {QStringLiteral("UF"), q(t.transporta.UF), 0.5, Qt::AlignCenter},
                       {QStringLiteral("INSCRIÇÃO ESTADUAL"), q(t.transporta.IE), 2.0, Qt::AlignCenter}});
  y += h;
  // Two volumes with quantities 3 and 2 print quantity 5, with the species, brand and numbering of
  // the first.
  const Vol v = somaVolumes(t.vol);
  // Quantity and weights are left blank rather than printed as zero when the note has no volumes.
  const bool temVolume = !t.vol.empty();
  desenharLinhaCampos(
      ctx, {o.x(), y}, h,
      {{QStringLiteral("QUANTIDADE"), temVolume ? QString::number(v.qVol) : QString(), 1.2, Qt::AlignRight},
       {QStringLiteral("ESPÉCIE"), q(v.esp), 2.0},
       {QStringLiteral("MARCA"), q(v.marca), 2.0},
       {QStringLiteral("NUMERAÇÃO"), q(v.nVol), 2.0},
       {QStringLiteral("PESO BRUTO"), temVolume ? formatarValor(v.pesoB, 3) : QString(), 1.5, Qt::AlignRight},
       {QStringLiteral("PESO LÍQUIDO"), temVolume ? formatarValor(v.pesoL, 3) : QString(), 1.5, Qt::AlignRight}});
}

} // namespace pravex::reports
