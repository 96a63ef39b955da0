#pragma once
// What the stand-in has authorized: documents by access key and by number with their events, the
// voided ranges, the receipts of the asynchronous batches waiting to be asked for, and the protocol
// and receipt counters. Shared by the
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

// A granted voiding: the range of one issuer, model and series, and its answer.
struct Inutilizacao {
  std::string faixa;  // "CNPJ-mod-serie"
  int inicio = 0, fim = 0;
  std::string retInutNFe;  // the answer as given, repeated with 563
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

  // An event registered for a known key: the note's new status and the procEventoNFe text.
  void RegistrarEvento(const std::string& chave, int cStat, const std::string& procEvento);
  // The voidings of an issuer, model and series ("CNPJ-mod-serie").
  std::vector<Inutilizacao> Inutilizacoes(const std::string& faixa) const;
  void RegistrarInutilizacao(const Inutilizacao& i);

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
  std::vector<Inutilizacao> inutilizacoes_;
  long long sequencia_ = 0;
};

} // namespace pravex::sim
