#pragma once
// The XSD files of the schema folder and the choice of the file for a schema name and version.
#include <string>
#include <vector>

namespace pravex::schema {

// Versions are written "0.00" with a point; zero or less gives an empty text.
std::string FormatarVersao(double versao);
// "4.00" or "4,00" -> 4.0; anything else 0.
double LerVersao(const std::string& texto);
// The text between the last "_v" and ".xsd" of a file name, read as a version (0 when absent).
double VersaoDoArquivo(const std::string& nomeArquivo);

class ListaSchemas {
public:
  // The full path of the schema file for `nome` (e.g. "Nfe", "consStatServ", "e110111") and `versao`
  // in `pasta`. The folder's ".xsd" names are listed on the first call and again only when the
  // folder changes. The exact name `nome`_v`versao`.xsd wins (letter case ignored); otherwise the file
  // with the same base name and the highest version not above `versao`; when none fits, the exact
  // name (so that validation reports it missing). An empty or missing folder raises
  // "Nenhum arquivo de Schema encontrado na pasta: \r\n" + folder.
  std::string Localizar(const std::string& pasta, const std::string& nome, double versao);

  const std::string& Pasta() const { return pasta_; }
  const std::vector<std::string>& Arquivos() const { return arquivos_; }

private:
  void Listar(const std::string& pasta);
  std::string pasta_;
  std::vector<std::string> arquivos_;  // names only, sorted without regard to case
};

} // namespace pravex::schema
