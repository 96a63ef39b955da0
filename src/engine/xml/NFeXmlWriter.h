#pragma once
// Writes the XML text of an NF-e/NFC-e from the document model.
#include "engine/model/NFeModel.h"
#include "engine/xml/TextoXml.h"

#include <string>
#include <vector>

namespace pravex {

enum GeracaoTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum ForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

inline constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
inline constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

struct NFeWriterOptions {
  std::string FormatoAlerta = kFormatoAlertaPadrao;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool SuprimirDecimais = false;
  bool SomenteValidar = false;  // run the checks and alerts only; GerarXml returns ""
  std::string DecimalChar = ".";
  std::string QuebraLinha = ";";
  bool GerarTagIPIparaNaoTributado = true;
  GeracaoTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  bool CamposFatObrigatorios = true;
  ForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  ForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;
  ModoDeteccaoTZ TimeZoneModo = tzSistema;
  std::string TimeZoneStr;
  int IdCSRT = 0;
  std::string CSRT;
};

class NFeXmlWriter {
public:
  explicit NFeXmlWriter(NFe& nfe) : nfe_(nfe) {}
  NFeWriterOptions Opcoes;

  // Composes the access key into the document, then returns the UTF-8 text with its declaration.
  std::string GerarXml();
  const std::vector<std::string>& ListaDeAlertas() const { return alertas_; }
  // Access key + "-nfe.xml".
  std::string ObterNomeArquivo() const;

private:
  NFe& nfe_;
  std::vector<std::string> alertas_;
};

} // namespace pravex
