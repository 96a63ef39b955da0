#pragma once
// The authority's answers on the authorization road, read from the extracted result text: the batch
// receipt (retEnviNFe), the receipt consultation (retConsReciNFe) and the consultation by key
// (retConsSitNFe, also the form of a synchronous batch answer). Protocols and events keep their
// XML text exactly as received.
#include "engine/core/DateTime.h"
#include "engine/model/NFeEnums.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

namespace pravex::webservices {

struct ProtNFe {
  std::string versao;
  TpAmb tpAmb = taHomologacao;
  std::string verAplic, chNFe;
  DateTime dhRecbto;
  std::string nProt, digVal;
  int cStat = 0;
  std::string xMotivo, cMsg, xMsg;
  std::string XML;  // the protNFe element as received
};

// The fields the three answers share, read the same way from each.
struct CabecalhoRetorno {
  std::string versao;
  TpAmb tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  DateTime dhRecbto;
};

struct RetEnviNFe : CabecalhoRetorno {
  std::string nRec;  // infRec
  int tMed = 0;      // seconds
};

struct RetConsReciNFe : CabecalhoRetorno {
  std::string nRec;
  std::string cMsg, xMsg;
  std::vector<ProtNFe> ProtDFe;
};

// The cancellation answer of the older layouts.
struct RetCancNFe {
  bool presente = false;
  std::string versao;
  TpAmb tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo, chNFe;
  DateTime dhRecbto;
  std::string nProt;
};

// An event returned with its answer.
struct ProcEventoNFe {
  std::string tpEvento, chNFe;
  int nSeqEvento = 0;
  int cStat = 0;  // of retEvento
  std::string xMotivo, nProt;
  DateTime dhRegEvento;
  std::string XML;  // the procEventoNFe element as received
};

struct RetConsSitNFe : CabecalhoRetorno {
  std::string chNFe, nRec;
  bool temProtNFe = false;
  ProtNFe protNFe;
  RetCancNFe retCancNFe;
  std::vector<ProcEventoNFe> procEventoNFe;
  // From the first "<procEventoNFe" to the closing retConsSitNFe (empty without events).
  std::string XMLEventos;
};

// The shared fields of `ret`, the element that holds them (versao is its attribute).
void LerCabecalho(const xmlNode* ret, CabecalhoRetorno& r);

RetEnviNFe LerRetEnviNFe(const std::string& xml);
RetConsReciNFe LerRetConsReciNFe(const std::string& xml);
RetConsSitNFe LerRetConsSitNFe(const std::string& xml);

// Each `nome` element of the text (without a namespace prefix), cut out as written.
std::vector<std::string> RecortarElementos(std::string_view texto, std::string_view nome);

} // namespace pravex::webservices
