// pravexnfe-cli rewrite FILE: the document read from FILE, written again by the engine.
#include "CliCommand.h"

#include "engine/xml/ArquivoXml.h"
#include "engine/xml/NFeXmlReader.h"
#include "engine/xml/NFeXmlWriter.h"

#include <iostream>

namespace {

int reescrever(const pravex::cli::Args& args) {
  if (args.size() != 1) {
    std::cerr << "uso: pravexnfe-cli rewrite ARQUIVO\n";
    return 2;
  }
  pravex::NFe nfe;
  pravex::NFeXmlReader(nfe).LerXml(pravex::LerArquivoXml(args[0]));
  pravex::NFeXmlWriter escritor(nfe);
  escritor.Opcoes.QuebraLinha = "|";
  escritor.Opcoes.TimeZoneModo = pravex::tzPorUF;
  std::cout << escritor.GerarXml();
  return 0;
}

const pravex::cli::Register registro("rewrite", "rewrite ARQUIVO  (o XML da nota gerado de novo pelo engine)",
                                     reescrever);

} // namespace
