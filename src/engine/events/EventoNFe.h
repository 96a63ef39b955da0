#pragma once
// The event batch (envEvento): the events to send with their answers, the writer of the unsigned
// batch, the reader of a stored procEventoNFe and the name of a batch file.
#include "engine/core/DateTime.h"
#include "engine/events/TipoEvento.h"
#include "engine/model/NFeEnums.h"
#include "engine/model/NFeModel.h"
#include "engine/xml/TextoXml.h"

#include <string>
#include <vector>

namespace pravex {

// EPEC: the summary of the note it stands for, as the note carries it.
struct DestEPEC {
  std::string UF;              // "EX" abroad
  std::string CNPJCPF;         // empty abroad
  std::string idEstrangeiro;   // abroad
  std::string IE;              // empty when the recipient has none
  std::string vNF, vICMS, vST; // two decimals, as in the note
};

struct DetEvento {
  std::string versao;  // empty: the batch version
  std::string descEvento;
  std::string xCorrecao, xCondUso;  // correction letter
  std::string nProt, xJust;         // cancellation
  // EPEC: the issuer's state (cOrgaoAutor), the application, the note's dhEmi as written, tpNF
  // ("0"/"1"), the issuer's IE and the recipient.
  int cOrgaoAutor = 0;
  std::string verAplic, dhEmi, tpNF, IE;
  DestEPEC dest;
};

// The EPEC detail of a note: what the national environment registers of it.
DetEvento DetalheEPEC(const NFe& nfe, const std::string& dhEmiEscrito);

// cOrgao of the national environment, where EPEC and the recipient's events go.
inline constexpr int kOrgaoAN = 91;

struct InfEvento {
  std::string Id;
  int cOrgao = 0;  // 0: the key's state
  TpAmb tpAmb = taHomologacao;
  std::string CNPJ;  // the author's CNPJ or CPF; empty: the issuer's, from the key
  std::string chNFe;
  DateTime dhEvento;
  TpEvento tpEvento = teCCe;
  int nSeqEvento = 0;
  std::string versaoEvento;
  pravex::DetEvento detEvento;
};

// The authority's answer to one event, and the procEventoNFe composed for a registered one.
struct RetInfEvento {
  std::string Id;
  TpAmb tpAmb = taHomologacao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo, chNFe, tpEvento, xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest, emailDest;
  DateTime dhRegEvento;
  std::string nProt;
  std::string XML;          // procEventoNFe (with declaration), or the infEvento as received
  std::string NomeArquivo;  // where the procEventoNFe was saved
};

struct ItemEvento {
  pravex::InfEvento InfEvento;
  Signature signature;
  pravex::RetInfEvento RetInfEvento;
  // The signed evento element as sent; the writer repeats it verbatim.
  std::string XMLAssinado;
  std::string NomeArquivo;
};

// Text options of the writer, taken from the engine's configuration.
struct OpcoesEvento {
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  std::string QuebraLinha = "|";
  ModoDeteccaoTZ TimeZoneModo = tzSistema;
  std::string TimeZoneStr;
};

inline constexpr int kMaximoEventosLote = 20;

class EventoNFe {
public:
  long long idLote = 0;
  std::string versao = "1.00";
  std::vector<ItemEvento> Evento;
  OpcoesEvento Opcoes;

  // The unsigned envEvento (items already signed go as signed), without line breaks; fills the
  // Ids and the alerts.
  std::string GerarXML();
  const std::string& XmlEnvio() const { return xmlEnvio_; }
  const std::vector<std::string>& Alertas() const { return alertas_; }

  // Loads a stored procEventoNFe (replacing the events); raises for a file that holds none.
  void LerXML(const std::string& arquivo);
  void LerXMLFromString(const std::string& xml, const std::string& arquivo = "");

  // The lot number and the suffix of the first event's kind.
  std::string ObterNomeArquivo() const;

  void Clear() { Evento.clear(); alertas_.clear(); xmlEnvio_.clear(); }

private:
  std::string xmlEnvio_;
  std::vector<std::string> alertas_;
};

} // namespace pravex
