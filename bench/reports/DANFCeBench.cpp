// Time to draw the NFC-e receipt of a ten-item sale into a PDF, QR code included. Goal: 20 ms.
#include "reports/DANFCeReport.h"
#include "support/NotaExemplo.h"

#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

using namespace pravex;

void BM_DANFCe_Cupom(benchmark::State& state) {
  NFe nfe = reports::teste::notaExemplo(10);
  nfe.ide.mod = 65;
  reports::teste::atualizarChave(nfe);
  nfe.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + nfe.infNFe.Id.substr(3) +
                          "|2|2|1|" + std::string(40, 'A');
  nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica";
  reports::DANFCeReport report;
  report.Opcoes.ImprimeQRCodeLateral = true;
  for (auto _ : state) {
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&destino);
    pdf.setResolution(600);
    report.Desenhar(nfe, pdf);
    benchmark::DoNotOptimize(destino.size());
  }
}

BENCHMARK(BM_DANFCe_Cupom)->Unit(benchmark::kMillisecond);

} // namespace
