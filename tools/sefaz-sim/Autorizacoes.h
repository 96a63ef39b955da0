#pragma once
// What the stand-in has authorized: documents by access key and by number, the receipts of the
// asynchronous batches waiting to be asked for, and the protocol and receipt counters. Shared by the
// connection threads; optionally kept in a file so that another run knows them.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pravex::sim {

struct Registro {
  std::string chave;
  int cStat = 0;            // 100 authorized, 302 denied; 101/135 once cancelled
  std::string protNFe;      // the protocol as answered
  std::vector<std::string> eventos;  // procEventoNFe texts registered for the key
};

struct Lote {
  std::vector<std::string> protocolos;  // protNFe texts, in batch order
  int emProcessamento = 0;              // answers 105 still to give
  int cUF = 35;
};

class Autorizacoes {
public:
  // With a file, what it holds is read now and every change is written back.
  explicit Autorizacoes(std::string arquivo = {});

  std::optional<Registro> PorChave(const std::string& chave) const;
  // The key already authorized (or denied) for the issuer's model, series and number.
  std::optional<std::string> ChavePorNumero(const std::string& numero) const;
  void Registrar(const Registro& r, const std::string& numero);

  // 15 digits: type, state, year, sequence.
  std::string NovoProtocolo(int cUF);
  std::string NovoRecibo(int cUF);
  void GuardarLote(const std::string& recibo, Lote lote);
  // The batch of the receipt, counting one more request; nullopt for an unknown receipt.
  std::optional<Lote> ConsultarLote(const std::string& recibo);

private:
  void Carregar();
  void Gravar() const;

  std::string arquivo_;
  mutable std::mutex mutex_;
  std::map<std::string, Registro> porChave_;
  std::map<std::string, std::string> porNumero_;
  std::map<std::string, Lote> lotes_;
  long long sequencia_ = 0;
};

} // namespace pravex::sim
