#pragma once
// TF_NFeInutilizacao: the modal dialog of a voiding — model, series, range and justification —
// whose "Confirmar" holds the range to the last number issued of the model.
#ifndef Q_MOC_RUN
#include "erp/DmNFe.h"
#include "operator/Operator.h"
#include "workflows/VoidingRequest.h"
#endif

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace pravex::shell {

class F_NFeInutilizacao : public QDialog {
  Q_OBJECT
public:
  // FormCreate: a preset model chooses its item and puts its numbers into the edits.
  F_NFeInutilizacao(Operator& op, erp::Dm_NFe& dm, const workflows::VoidingRequest& preset, QWidget* parent = nullptr);

  // What the dialog closed with (Cancelled unless confirmed).
  const workflows::VoidingRequest& Request() const { return request_; }

  void btnConfInutClick();
  void btnCancInutClick();

  QComboBox* CBModelo;
  QLineEdit* edtSerie;
  QLineEdit* edtNumIni;
  QLineEdit* edtNumFin;
  QPlainTextEdit* MemJustificativa;

  // The workflow's seam: the dialog shown modally over a window.
  class Opener : public workflows::VoidingDialog {
  public:
    Opener(Operator& op, erp::Dm_NFe& dm, QWidget* parent) : op_(op), dm_(dm), parent_(parent) {}
    workflows::VoidingRequest ShowModal(const workflows::VoidingRequest& preset) override;

  private:
    Operator& op_;
    erp::Dm_NFe& dm_;
    QWidget* parent_;
  };

protected:
  // edtSerieClick, MemJustificativaClick: a click empties the field.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Operator& op_;
  erp::Dm_NFe& dm_;
  workflows::VoidingRequest request_;
};

} // namespace pravex::shell
