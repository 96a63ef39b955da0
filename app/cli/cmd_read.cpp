// pravexnfe-cli ler FILE: the identity and totals of a stored NF-e/NFC-e, one name=value per line.
#include "CliCommand.h"

#include "engine/core/DocumentoFiscal.h"
#include "engine/xml/ArquivoXml.h"
#include "engine/xml/NFeXmlReader.h"

#include <iostream>

namespace {

int ler(const pravex::cli::Args& args) {
  pravex::cli::checkArguments(args, 1);
  pravex::NFe nfe;
  pravex::NFeXmlReader(nfe).LerXml(pravex::LerArquivoXml(args[0]));
  // A note counts as having a protocol when it has a protocol number or a nonzero cStat; a note
  // without either prints an empty cStat instead of 0.
  const bool protocolo = !nfe.procNFe.nProt.empty() || nfe.procNFe.cStat != 0;
  // SomenteNumeros strips everything but digits from the key, the issuer and the recipient. dhEmi
  // is left empty when the emission date is null, and vNF is printed with two decimals.
  std::cout << "chave=" << pravex::SomenteNumeros(nfe.infNFe.Id) << "\n"
            << "modelo=" << nfe.ide.mod << "\n"
            << "serie=" << nfe.ide.serie << "\n"
            << "nNF=" << nfe.ide.nNF << "\n"
            << "dhEmi=" << (nfe.ide.dEmi.isNull() ? "" : nfe.ide.dEmi.isoDateTime()) << "\n"
            << "emitente=" << pravex::SomenteNumeros(nfe.emit.CNPJCPF) << "\n"
            << "destinatario=" << pravex::SomenteNumeros(nfe.dest.CNPJCPF) << "\n"
            << "vNF=" << nfe.total.ICMSTot.vNF.toString(2) << "\n"
            << "itens=" << nfe.det.size() << "\n"
            << "cStat=" << (protocolo ? std::to_string(nfe.procNFe.cStat) : "") << "\n"
            << "nProt=" << nfe.procNFe.nProt << "\n";
  return 0;
}

// The command is registered as "ler", and the list adds "read" as a second name for it.
const pravex::cli::Register registro("ler", "ler ARQUIVO   (identidade e totais de uma NF-e/NFC-e)", ler, {"read"});

} // namespace
