/*
 * Runs the modal dialog that collects a voiding request: model, series, initial and final numbers,
 * and justification. Confirmar builds a VoidingRequest and reads the last issued NF-e and NFC-e
 * numbers from Dm_NFe. It then asks workflows::CheckVoidingRequest; if there is no refusal, it
 * keeps the request and accepts. Otherwise the operator sees the refusal's message, and fields are
 * cleared or focused as the refusal says. Cancelar leaves request_ with Cancelled set. Opener runs
 * the dialog on the stack for the workflow and hands back what it closed with.
 */
#include "shell/F_NFeInutilizacao.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pravex::shell {

F_NFeInutilizacao::F_NFeInutilizacao(Operator& op, erp::Dm_NFe& dm, const workflows::VoidingRequest& preset,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint), op_(op), dm_(dm) {
  setObjectName(QStringLiteral("F_NFeInutilizacao"));
  setWindowTitle(QStringLiteral("   Inutilização"));
  // Starting as Cancelled means any close other than a passed Confirmar, such as Esc or the title
  // bar's close, reports a cancelled request.
  request_.Cancelled = true;
  CBModelo = new QComboBox(this);
  CBModelo->setObjectName(QStringLiteral("CBModelo"));
  CBModelo->addItems({QStringLiteral("NFe - 55"), QStringLiteral("NFCe - 65")});
  // No model is selected until the operator or a preset picks one; a Confirmar made before that
  // sends an empty Model.
  CBModelo->setCurrentIndex(-1);
  edtSerie = new QLineEdit(QStringLiteral("001"), this);
  edtSerie->setObjectName(QStringLiteral("edtSerie"));
  edtNumIni = new QLineEdit(this);
  edtNumIni->setObjectName(QStringLiteral("edtNumIni"));
  edtNumFin = new QLineEdit(this);
  edtNumFin->setObjectName(QStringLiteral("edtNumFin"));
  MemJustificativa = new QPlainTextEdit(QStringLiteral("Erro de digitação da NF-e."), this);
  MemJustificativa->setObjectName(QStringLiteral("MemJustificativa"));
  // A mouse press on these fields empties them (see eventFilter). The justification's viewport,
  // not the QPlainTextEdit itself, receives the mouse events, so the filter goes there.
  edtSerie->installEventFilter(this);
  MemJustificativa->viewport()->installEventFilter(this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Modelo:"), CBModelo);
  form->addRow(QStringLiteral("Série:"), edtSerie);
  form->addRow(QStringLiteral("Nº da Nota Inicial:"), edtNumIni);
  form->addRow(QStringLiteral("Nº da Nota Final:"), edtNumFin);
  form->addRow(QStringLiteral("Justificativa:"), MemJustificativa);
  auto* confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  confirmar->setObjectName(QStringLiteral("btnConfInut"));
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelar->setObjectName(QStringLiteral("btnCancInut"));
  connect(confirmar, &QPushButton::clicked, this, &F_NFeInutilizacao::btnConfInutClick);
  connect(cancelar, &QPushButton::clicked, this, &F_NFeInutilizacao::btnCancInutClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(confirmar);
  buttons->addWidget(cancelar);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // SetFixedSize makes the dialog take its layout's size hint, and the operator cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // If the preset has a model or either number, it fills the fields. A model other than "55", even
  // an empty one, selects "NFCe - 65". Series and justification keep their defaults.
  if (!preset.Model.isEmpty() || !preset.InitialNumber.isEmpty() || !preset.FinalNumber.isEmpty()) {
    CBModelo->setCurrentIndex(preset.Model == QLatin1String("55") ? 0 : 1);
    edtNumIni->setText(preset.InitialNumber);
    edtNumFin->setText(preset.FinalNumber);
  }
}

bool F_NFeInutilizacao::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // Every press empties the field, including a press on text already typed.
    if (watched == edtSerie) edtSerie->clear();
    else if (watched == MemJustificativa->viewport()) MemJustificativa->clear();
  }
  // The base result is returned, so the press still reaches the edit and places the cursor.
  return QDialog::eventFilter(watched, event);
}

void F_NFeInutilizacao::btnConfInutClick() {
  const erp::Rows last = dm_.NumNota();
  workflows::VoidingRequest r;
  // The year is the last two digits of the current year, taken from the local clock at the moment
  // of confirming.
  r.Year = QDate::currentDate().toString(QStringLiteral("yy"));
  // Index -1 (nothing chosen) gives an empty model, 0 gives "55" and 1 gives "65".
  r.Model = CBModelo->currentIndex() < 0    ? QString()
            : CBModelo->currentIndex() == 0 ? QStringLiteral("55")
                                            : QStringLiteral("65");
  r.Series = edtSerie->text().trimmed();
  r.InitialNumber = edtNumIni->text().trimmed();
  r.FinalNumber = edtNumFin->text().trimmed();
  r.Justification = MemJustificativa->toPlainText();
  // With no configuration row, both last numbers count as 0 when the range is checked.
  const long long lastNFe = last.empty() ? 0 : last.front().integer("CONF_NFE_NUMERO_FINAL");
  const long long lastNFCe = last.empty() ? 0 : last.front().integer("CONF_NFCE_NUMERO_FINAL");
  const std::optional<workflows::VoidingRefusal> refusal = workflows::CheckVoidingRequest(r, lastNFe, lastNFCe);
  if (!refusal) {
    request_ = r;
    accept();
    return;
  }
  // On a refusal the dialog stays open; request_ keeps its previous value, Cancelled until a
  // confirmation passes.
  op_.ShowMessage(refusal->message);
  if (refusal->clearInitial) edtNumIni->clear();
  if (refusal->clearFinal) edtNumFin->clear();
  switch (refusal->focus) {
  case workflows::VoidingRefusal::Field::Initial: edtNumIni->setFocus(); break;
  case workflows::VoidingRefusal::Field::Final: edtNumFin->setFocus(); break;
  case workflows::VoidingRefusal::Field::Justification: MemJustificativa->setFocus(); break;
  case workflows::VoidingRefusal::Field::None: break;
  }
}

void F_NFeInutilizacao::btnCancInutClick() {
  // Resetting to a default request drops anything a preset or earlier state put there before it is
  // marked Cancelled.
  request_ = {};
  request_.Cancelled = true;
  reject();
}

workflows::VoidingRequest F_NFeInutilizacao::Opener::ShowModal(const workflows::VoidingRequest& preset) {
  // The dialog lives on the stack and is destroyed when ShowModal returns. The request is returned
  // by value, so the workflow gets a copy that outlives it.
  F_NFeInutilizacao dialog(op_, dm_, preset, parent_);
  dialog.exec();
  return dialog.Request();
}

} // namespace pravex::shell
