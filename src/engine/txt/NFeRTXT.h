#pragma once
// Reads files in the NF-e text layout (versions 1.10, 2.00, 3.10 and 4.00) into document models.
#include "engine/model/NFeModel.h"

#include <string>
#include <string_view>
#include <vector>

namespace pravex {

class LayoutTXT;
struct RegistroTXT;

class NFeRTXT {
public:
  struct RegistroIgnorado {
    int linha;
    std::string registro;
  };

  // False when the file does not exist. The bytes are decoded as CarregarTexto says.
  bool CarregarArquivo(const std::string& arquivo);
  // A byte-order mark chooses UTF-8 or UTF-16; without one the text is UTF-8 when it is valid
  // UTF-8, else Windows-1252. Characters an XML document cannot hold (control characters other than
  // tab and line ends, U+FFFE, U+FFFF) are refused.
  void CarregarTexto(std::string_view bytes);

  // Reads the loaded lines: one document per "A" record. False when there are no lines, the header
  // is not recognized or the version is not one of the four; a field or a record that cannot be
  // read raises, naming its line.
  bool LerTxt();

  std::vector<NFe>& Notas() { return notas_; }
  // Records that no table of the file's version describes; they change nothing.
  const std::vector<RegistroIgnorado>& RegistrosIgnorados() const { return ignorados_; }

  const std::vector<std::string>& ConteudoArquivo() const { return ConteudoArquivo_; }

private:
  void iniciarNota(const RegistroTXT& a);
  void lerRegistro(const RegistroTXT& r);
  void conferirNota() const;

  std::vector<std::string> ConteudoArquivo_;
  std::vector<NFe> notas_;
  std::vector<RegistroIgnorado> ignorados_;
  const LayoutTXT* LayoutArquivoTXT_ = nullptr;
  std::vector<std::string> lidos_; // identifiers read in the current note
};

} // namespace pravex
