#pragma once
// A protocol of the authority matched to its document by access key: the digest check, the copy into
// the document's procNFe, the nfeProc of an authorized document and its saving.
#include "engine/webservices/RetornoAutorizacao.h"

#include <string>

namespace pravex {
class NotaFiscal;
class NotasFiscais;
struct ProcNFe;
} // namespace pravex

namespace pravex::webservices {

// The document whose NumID is the key's digits; null when none (or no collection).
NotaFiscal* LocalizarNota(NotasFiscais* notas, const std::string& chave);

void CopiarProtocolo(const ProtNFe& protocolo, pravex::ProcNFe& destino);
void LimparProtocolo(pravex::ProcNFe& destino);

// Fails with "DigestValue do documento " + key + " não confere." when the protocol carries a digVal
// other than the document's DigestValue (letter case ignored when `semCaixa`).
void VerificarDigest(const NotaFiscal& nota, const std::string& digVal, bool semCaixa = false);

// Attaches the protocol to its document (protocols of no loaded document are ignored): digest check
// with `validarDigest`, copy, nfeProc (versao `versao`) when authorized, saving. Gives the document.
NotaFiscal* AnexarProtocolo(NotasFiscais* notas, const ProtNFe& protocolo, bool validarDigest,
                            const std::string& versao);

// Saves a document that received a protocol, when the engine saves files (only an authorized one
// with SalvarApenasNFeProcessadas): over the file it came from, when that exists, and under its
// standard name and folder when that is another file.
void SalvarNotaProtocolada(NotaFiscal& nota);

} // namespace pravex::webservices
