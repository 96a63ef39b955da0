#pragma once
// Settings of the NF-e DANFE report, with the defaults of the component.
#include "engine/model/NFeEnums.h"

#include <string>

namespace pravex::reports {

enum ModoImprimeValor { iuComercial, iuTributavel, iuComercialETributavel };
enum ModoInforAdicProduto { infDescricao, infSeparadamente };
enum ModoImprimeTributos { trbNormal, trbNaoImprimir };
// Discount column: always, never, or only when the note has a discount.
enum ModoDescAcrescItem { idaSempre = 0, idaNunca = 1, idaSeHouver = 2 };

struct CasasDecimaisDANFE {
  int qCom = 2;
  int vUnCom = 2;
  int Aliquota = 2;
};

struct OpcoesDANFE {
  TpImp TipoDANFE = tiRetrato;
  std::string Logo;
  std::string MarcaDagua;  // watermark of the event and voiding printouts
  bool LogoEmCima = false;
  bool ExpandeLogoMarca = false;
  int TamanhoLogoHeight = 0;  // mm; 0 means "fit the box"
  int TamanhoLogoWidth = 0;
  std::string Sistema = "PravexNFe";
  std::string Usuario;
  std::string ProtocoloNFe;
  bool NFeCancelada = false;
  ModoImprimeValor ImprimeValor = iuComercial;
  ModoDescAcrescItem ImprimeDescAcrescItem = idaSempre;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeCampoDuplicata = true;
  ModoInforAdicProduto ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeNomeFantasia = false;
  ModoImprimeTributos ImprimeTributos = trbNormal;
  bool ExibeTotalTributosItem = false;
  bool FormatarNumeroDocumento = true;
  bool FormularioContinuo = false;
  bool ExpandirDadosAdicionaisAuto = false;
  int EspacoEntreProdutos = 7;  // item row height in points; below 13 the one-line minimum applies
  int LarguraCodProd = 54;      // code column width in points
  double MargemSuperior = 7;    // page margins in mm
  double MargemInferior = 7;
  double MargemEsquerda = 6;
  double MargemDireita = 5;
  CasasDecimaisDANFE CasasDecimais;
  char QuebradeLinha = '|';     // stands for a line break in free texts
};

} // namespace pravex::reports
