// pravexnfe-cli reescrever FILE: the document read from FILE, written again by the engine; the
// document itself is the output.
#include "CliCommand.h"

#include "engine/xml/ArquivoXml.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"

#include <iostream>

namespace {

int reescrever(const pravex::cli::Args& args) {
  pravex::cli::checkArguments(args, 1);
  pravex::NFe nfe;
  pravex::NFeXmlReader(nfe).LerXml(pravex::LerArquivoXml(args[0]));
  pravex::NFeXmlWriter escritor(nfe);
  escritor.Opcoes.QuebraLinha = "|";
  escritor.Opcoes.TimeZoneModo = pravex::tzPorUF;
  std::cout << escritor.GerarXml();
  return 0;
}

const pravex::cli::Register registro("reescrever", "reescrever ARQUIVO   (o XML da nota gerado de novo pelo engine)",
                                     reescrever, {"rewrite"});

} // namespace
