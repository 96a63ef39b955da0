#pragma once
// Where a printout goes: a named printer (refused when missing) or a PDF file.
#include <QPdfWriter>
#include <QPrinter>

#include <memory>
#include <string>

namespace pravex::reports {

// Whether `nome` names no printer: empty, or the notice of a machine without any.
bool SemImpressora(const std::string& nome);
// The printer `nome`, ready for a full-page document; raises EDFeException when there is none.
std::unique_ptr<QPrinter> AbrirImpressora(const std::string& nome, const QString& documento, int copias = 1);
// A PDF writer on `arquivo` at the reports' resolution.
std::unique_ptr<QPdfWriter> AbrirPDF(const std::string& arquivo, const QString& titulo, const std::string& criador);
// The moment of printing as the footers show it ("dd/MM/yyyy HH:mm:ss").
QString MomentoImpressao();
// `pasta` (the working folder when empty), created, joined with `nome`.
std::string ArquivoNaPasta(const std::string& pasta, const std::string& nome);

} // namespace pravex::reports
