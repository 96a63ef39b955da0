// pravexnfe-cli txt2xml ARQUIVO.txt [-o PASTA]: a text-layout file turned into one unsigned XML per
// note, named by its key; support staff use it to check files that other systems export.
#include "CliCommand.h"
#include "NameValue.h"

#include "engine/txt/NFeRTXT.h"
#include "engine/xml/NFeXmlWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// One note's output: the file name the writer chose and its XML text, held until every note has
// been generated.
struct XmlDaNota {
  std::string nome, texto;
};

// The stream is closed before the check, so an error on the final flush is caught too; on failure
// it throws and the .parcial file stays behind.
void gravar(const std::filesystem::path& destino, const std::string& texto) {
  // written beside and renamed, so that a failure never leaves half a note under the final name
  const std::filesystem::path parcial = destino.string() + ".parcial";
  {
    std::ofstream out(parcial, std::ios::binary | std::ios::trunc);
    out << texto;
    out.close();
    if (!out) throw std::runtime_error("Não foi possível gravar " + destino.string());
  }
  // On POSIX, rename replaces a file already under the final name, so rerunning overwrites earlier
  // notes.
  std::filesystem::rename(parcial, destino);
}

// Returns failure when the file cannot be loaded, when its header or version is not recognized, or
// when any record was ignored. Ignored records go to the error output and, as registro_ignorado
// values, to standard output before the refusal.
int txt2xml(pravex::cli::Args args) {
  const std::filesystem::path pasta = pravex::cli::takeOption(args, "-o", ".");
  pravex::cli::checkArguments(args, 1);
  pravex::NFeRTXT leitor;
  if (!leitor.CarregarArquivo(args[0])) {
    std::cerr << "Arquivo não encontrado: " << args[0] << "\n";
    return pravex::cli::kExitFailure;
  }
  if (!leitor.LerTxt()) {
    std::cerr << "Arquivo TXT não reconhecido: falta o cabeçalho NOTAFISCAL ou a versão do leiaute não é 1.10, "
                 "2.00, 3.10 ou 4.00.\n";
    return pravex::cli::kExitFailure;
  }
  for (const auto& r : leitor.RegistrosIgnorados()) {
    std::cerr << "Registro não entendido na linha " << r.linha << ": " << r.registro << "\n";
    pravex::cli::PrintValue("registro_ignorado", std::to_string(r.linha) + ":" + r.registro);
  }
  if (!leitor.RegistrosIgnorados().empty()) {
    std::cerr << "Nenhum XML gravado: o arquivo tem registros que o leiaute da sua versão não descreve.\n";
    return pravex::cli::kExitFailure;
  }

  // Every note is generated before the folder is created or any file is written, so an exception
  // from the writer leaves nothing on disk.
  std::vector<XmlDaNota> xmls;
  for (pravex::NFe& nota : leitor.Notas()) {
    pravex::NFeXmlWriter escritor(nota);
    escritor.Opcoes.QuebraLinha = "|";
    escritor.Opcoes.TimeZoneModo = pravex::tzPorUF;
    std::string texto = escritor.GerarXml();
    for (const std::string& alerta : escritor.ListaDeAlertas()) std::cerr << alerta << "\n";
    xmls.push_back({escritor.ObterNomeArquivo(), std::move(texto)});
  }
  std::filesystem::create_directories(pasta);
  for (const XmlDaNota& x : xmls) {
    gravar(pasta / x.nome, x.texto);
    pravex::cli::PrintValue("arquivo", (pasta / x.nome).string());
  }
  // notas counts the files written: three for a text file holding three notes.
  pravex::cli::PrintValue("notas", static_cast<long long>(xmls.size()));
  return pravex::cli::kExitSuccess;
}

const pravex::cli::Register
    registro("txt2xml", "txt2xml ARQUIVO.txt [-o PASTA]   (um XML sem assinatura por nota do arquivo TXT)", txt2xml);

} // namespace
