// Writes sample notes for compare-with-standard-tools.sh:
//   bench_sample_notes [--modelo] DIR COUNT ITEMS CNPJ
// COUNT notes of ITEMS items issued by CNPJ (the signing certificate's), unsigned; with --modelo,
// with the empty signature template xmlsec1 fills in instead.
#include "support/AmostraNFe.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void Replace(std::string& text, const std::string& from, const std::string& to) {
  if (const std::size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

} // namespace

int main(int argc, char** argv) {
  const bool modelo = argc > 1 && std::string(argv[1]) == "--modelo";
  if (argc != 5 + modelo) {
    std::cerr << "uso: bench_sample_notes [--modelo] PASTA QUANTIDADE ITENS CNPJ\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1 + modelo];
  const int count = std::stoi(argv[2 + modelo]), items = std::stoi(argv[3 + modelo]);
  const std::string cnpj = argv[4 + modelo];
  std::filesystem::create_directories(dir);
  for (int i = 1; i <= count; ++i) {
    std::string note = pravex::teste::AmostraNFe(items);
    Replace(note, "<emit><CNPJ>11222333000181</CNPJ>", "<emit><CNPJ>" + cnpj + "</CNPJ>");
    const std::size_t signature = note.find("<Signature");
    if (modelo) {
      Replace(note, "<DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue>", "<DigestValue/>");
      Replace(note, "<SignatureValue>AAAA</SignatureValue>", "<SignatureValue/>");
      Replace(note, "<X509Data><X509Certificate>AAAA</X509Certificate></X509Data>", "<X509Data/>");
    } else {
      note = note.substr(0, signature) + "</NFe>";
    }
    char name[32];
    std::snprintf(name, sizeof name, "nfe-%04d.xml", i);
    std::ofstream(dir / name, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << note;
  }
  return 0;
}
