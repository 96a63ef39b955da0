/*
 * Default event and voiding printouts: each throws EDFeException with the same message, so a
 * report that overrides none of them refuses these requests.
 */
#include "engine/documents/DANFEInterface.h"

#include "engine/core/EDFeException.h"

namespace pravex {
namespace {

[[noreturn]] void SemImpressao() { throw EDFeException("Impressão de eventos não disponível neste relatório"); }

} // namespace

void DANFEInterface::ImprimirEvento(const EventoNFe&, NotasFiscais&) { SemImpressao(); }
void DANFEInterface::ImprimirEventoPDF(const EventoNFe&, NotasFiscais&) { SemImpressao(); }
void DANFEInterface::ImprimirInutilizacao(const InutNFe&, NotasFiscais&) { SemImpressao(); }
void DANFEInterface::ImprimirInutilizacaoPDF(const InutNFe&, NotasFiscais&) { SemImpressao(); }

} // namespace pravex
