#pragma once
// The certificate picker (TfrSelecionarCertificado): the certificates of the store and of the tokens
// that carry a CNPJ, one per row with their type (A1/A3), above the buttons Cancel and OK.
#ifndef Q_MOC_RUN  // plain C++20 beyond what moc parses
#include "engine/ssl/DadosCertificado.h"
#endif

#include <QDialog>

#include <optional>
#include <vector>

class QTableWidget;

namespace pravex::shell {

class frSelecionarCertificado : public QDialog {
  Q_OBJECT
public:
  frSelecionarCertificado(const std::vector<DadosCertificado>& certificados, QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  // The serial number of the current row; empty when the list is empty.
  QString NumeroSerieEscolhido() const;

  // Shows the picker modally; the chosen serial number on OK, nothing on Cancel.
  static std::optional<QString> Escolher(const std::vector<DadosCertificado>& certificados, QWidget* parent);

private:
  QTableWidget* grid_;
};

} // namespace pravex::shell
