// pravexnfe-cli danfe FILE [-o OUT.pdf] [--paisagem]: the DANFE PDF of a stored NF-e, or the
// receipt of a stored NFC-e.
#include "AplicacaoGrafica.h"
#include "CliCommand.h"
#include "NameValue.h"

#include "engine/xml/ArquivoXml.h"
#include "engine/xml/NFeXmlReader.h"
#include "reports/DANFCeReport.h"
#include "reports/DANFeReport.h"
#include "reports/danfe/DesenhoDANFE.h"

#include <cstdlib>

namespace {

int danfe(pravex::cli::Args args) {
  const std::string saida = pravex::cli::takeOption(args, "-o");
  const bool paisagem = pravex::cli::takeFlag(args, "--paisagem");
  pravex::cli::checkArguments(args, 1);
  pravex::NFe nfe;
  pravex::NFeXmlReader(nfe).LerXml(pravex::LerArquivoXml(args[0]));

  // The returned object stays alive in `app` until the function returns, so it exists for as long
  // as either report draws the PDF.
  const auto app = pravex::cli::AplicacaoGrafica();

  // Without -o, the file is named from the document's key followed by "-nfe.pdf" and written to
  // the working directory.
  const std::string arquivo = saida.empty() ? pravex::reports::chaveDoDocumento(nfe) + "-nfe.pdf" : saida;
  // Model 65 (NFC-e) gets the receipt layout with its QR code printed at the side, and --paisagem
  // has no effect there; every other model gets the DANFE, in landscape only when --paisagem was
  // given.
  if (nfe.ide.mod == 65) {
    pravex::reports::DANFCeReport receipt;
    receipt.Opcoes.ImprimeQRCodeLateral = true;
    receipt.GerarPDF(nfe, arquivo);
  } else {
    pravex::reports::DANFeReport report;
    report.Opcoes.TipoDANFE = paisagem ? pravex::tiPaisagem : pravex::tiRetrato;
    report.GerarPDF(nfe, arquivo);
  }
  // The path is printed as danfe=PATH so that a script can read it.
  pravex::cli::PrintValue("danfe", arquivo);
  return 0;
}

const pravex::cli::Register registro("danfe", "danfe ARQUIVO [-o SAIDA.pdf] [--paisagem]   (o DANFE em PDF)", danfe);

} // namespace
