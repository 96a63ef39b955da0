#pragma once
// The documents the engine is working on.
#include "engine/documents/NotaFiscal.h"

#include <memory>
#include <string>
#include <vector>

namespace pravex {

class NFeEngine;

class NotasFiscais {
public:
  explicit NotasFiscais(NFeEngine& engine) : engine_(engine) {}
  NotasFiscais(const NotasFiscais&) = delete;
  NotasFiscais& operator=(const NotasFiscais&) = delete;

  NotaFiscal& Add();
  void Clear() { itens_.clear(); }
  int Count() const { return static_cast<int>(itens_.size()); }
  NotaFiscal& Items(int i) { return *itens_.at(static_cast<std::size_t>(i)); }
  NotaFiscal& operator[](int i) { return Items(i); }

  void GerarNFe();
  // Implemented with the signature back-end.
  void Assinar();
  // Validates every document; the first failure raises.
  bool Validar();
  // Implemented with the signature back-end.
  bool VerificarAssinatura(std::string& Erros);

  // Reads the file's bytes (UTF-8 BOM dropped), then LoadFromString; each added document keeps the file name.
  bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
  // One document per NFe, nfeProc or procNFe found in the text; true when the collection is not empty.
  bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false);
  bool GravarXML(const std::string& APathNomeArquivo = "");
  void Imprimir();
  void ImprimirPDF();

  NFeEngine& Engine() const { return engine_; }

private:
  NFeEngine& engine_;
  std::vector<std::unique_ptr<NotaFiscal>> itens_;
};

} // namespace pravex
