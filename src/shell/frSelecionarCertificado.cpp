/*
 * Fills a modal table with the certificates whose CNPJ is exactly 14 characters long and returns
 * the serial number of the chosen row. Escolher builds the dialog on the stack and runs it. Only
 * after acceptance does it read the first column of the current row. OK and a double-click on a
 * cell both accept the dialog.
 */
#include "shell/frSelecionarCertificado.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pravex::shell {

namespace {

// Zero-pads day, month and year: day 5 and month 3 become "05/03/", and the year takes four
// digits.
QString Date(const DateTime& d) {
  return QStringLiteral("%1/%2/%3")
      .arg(d.day, 2, 10, QLatin1Char('0'))
      .arg(d.month, 2, 10, QLatin1Char('0'))
      .arg(d.year, 4, 10, QLatin1Char('0'));
}

// A length test only, on characters rather than digits. An 11-character value is dropped from the
// table.
bool CarriesCNPJ(const DadosCertificado& c) { return c.CNPJ.size() == 14; }

// Any value other than the two listed gives an empty "Tipo" cell.
QString Tipo(TipoCertificado tipo) {
  switch (tipo) {
  case TipoCertificado::tpcA1: return QStringLiteral("A1");
  case TipoCertificado::tpcA3: return QStringLiteral("A3");
  default: return {};
  }
}

} // namespace

frSelecionarCertificado::frSelecionarCertificado(const std::vector<DadosCertificado>& certificados, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frSelecionarCertificado"));
  setWindowTitle(QStringLiteral("Selecione o Certificado"));
  // Store (A1) and token (A3) certificates side by side: their type and token close the row.
  grid_ = new QTableWidget(0, 7, this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("Número de Série"), QStringLiteral("Razão Social"),
                                    QStringLiteral("CNPJ"), QStringLiteral("Validade"), QStringLiteral("Certificadora"),
                                    QStringLiteral("Tipo"), QStringLiteral("Token")});
  // One width per column, indexed by the loop below. The array's seven entries match the seven
  // columns created above, so a column count change needs both updated.
  const int widths[] = {220, 250, 120, 80, 150, 40, 120};
  for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnWidth(c, widths[c]);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setVisible(false);
  for (const DadosCertificado& c : certificados) {
    // Skipped certificates leave no row, so row numbers do not match positions in the input
    // vector. The serial number in column 0 is the only link back.
    if (!CarriesCNPJ(c)) continue;
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    const QStringList cells{QString::fromStdString(c.NumeroSerie),   QString::fromStdString(c.RazaoSocial),
                            QString::fromStdString(c.CNPJ),          Date(c.DataVenc),
                            QString::fromStdString(c.Certificadora), Tipo(c.Tipo),
                            QString::fromStdString(c.Token)};
    for (int col = 0; col < cells.size(); ++col) grid_->setItem(row, col, new QTableWidgetItem(cells[col]));
  }
  // Making the first row current lets OK return it without a click. An empty table leaves
  // currentRow() at -1.
  if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addWidget(buttons);
  resize(1040, 320);
}

QString frSelecionarCertificado::NumeroSerieEscolhido() const {
  const int row = grid_->currentRow();
  // Returns an empty string when there is no current row or its first cell has no item.
  if (row < 0 || !grid_->item(row, 0)) return {};
  return grid_->item(row, 0)->text();
}

std::optional<QString> frSelecionarCertificado::Escolher(const std::vector<DadosCertificado>& certificados,
                                                         QWidget* parent) {
  frSelecionarCertificado dialog(certificados, parent);
  // Cancel and closing the window give nullopt. OK on an empty table gives an empty string, not
  // nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.NumeroSerieEscolhido();
}

} // namespace pravex::shell
