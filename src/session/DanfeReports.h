#pragma once
// The settings the main window keeps for its DANFE report components: the NF-e DANFE
// (DANFeReport1) and the NFC-e receipt (DANFCeReport1), and which of them the engine uses.
#include "engine/model/NFeEnums.h"
#include "reports/danfe/OpcoesDANFE.h"

#include <QString>

namespace pravex::session {

struct DANFeReportSetup {
  reports::OpcoesDANFE Opcoes{.TipoDANFE = tiRetrato, .ImprimeDescAcrescItem = reports::idaNunca};
  QString Impressora;
  QString PathPDF;
};

struct DANFCeReportSetup {
  TpImp TipoDANFE = tiNFCe;
  bool ImprimeNomeFantasia = true;
  bool ImprimeQRCodeLateral = true;
  bool FormularioContinuo = true;
  bool ViaConsumidor = false;
  int LarguraBobina = 280;
  double MargemDireita = 0, MargemEsquerda = 0, MargemInferior = 0, MargemSuperior = 0;
  QString FonteItens = QStringLiteral("Lucida Console");
  QString Impressora;
  QString PathPDF;
};

struct DanfeReports {
  DANFeReportSetup DANFeReport1;
  DANFCeReportSetup DANFCeReport1;
  enum class Current { DANFe, DANFCe } current = Current::DANFe;  // the engine's DANFE
};

} // namespace pravex::session
