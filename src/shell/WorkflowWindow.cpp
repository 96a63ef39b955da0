// The main window as the workflows see it: the settings page's choices, the lists, the pages and
// the response panes; and the buttons that start the workflows.
#include "shell/F_PravexNFe.h"

#include "shell/ResponsePanes.h"
#include "shell/SettingsPage.h"
#include "shell/lists/DocumentLists.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace pravex::shell {

using workflows::List;

int F_PravexNFe::Modo() { return Settings->RGTipoEmis->itemIndex() == 1 ? 1 : 0; }

bool F_PravexNFe::Sincrono() { return Settings->rgSincrono->itemIndex() == 0; }

composition::SettingsPageChoices F_PravexNFe::Choices() {
  return {Settings->CBForEmis->currentIndex(), Settings->RGTipoAmb->itemIndex(), Settings->cbVersaoDF->currentIndex(),
          ContingencyReason.toStdString()};
}

int F_PravexNFe::OrientacaoDANFE() { return Settings->rgTipoDanfe->itemIndex() == 1 ? 1 : 0; }

void F_PravexNFe::UseDANFeReport(TpImp orientation) {
  Reports.current = DanfeReports::Current::DANFe;
  Reports.DANFeReport1.Opcoes.TipoDANFE = orientation;
}

void F_PravexNFe::UseDANFCeReport(TpImp type, bool consumerCopy) {
  Reports.current = DanfeReports::Current::DANFCe;
  Reports.DANFCeReport1.TipoDANFE = type;
  Reports.DANFCeReport1.ViaConsumidor = consumerCopy;
}

lists::ListGrid* F_PravexNFe::Grid(List list) const {
  switch (list) {
    case List::Saidas: return Lists->DBGrid_Notas;
    case List::Entradas: return Lists->dbGrid_Entradas;
    case List::XmlSaidas: return Lists->DBGrid_XMLs;
    case List::XmlEntradas: return Lists->DBGrid_XMLs_Entradas;
    case List::NFs: return Lists->DBGrid_NFs;
    case List::NfsEntradas: return Lists->DbGrid_NfeEntradas;
  }
  return nullptr;
}

std::optional<workflows::ListRow> F_PravexNFe::SelectedRow(List list) {
  const lists::ListGrid* grid = Grid(list);
  const lists::ListDataset* dataset = grid->dataset();
  const int row = grid->currentIndex().row();
  if (!dataset || !dataset->isOpen() || row < 0 || row >= dataset->rowCount()) return std::nullopt;
  std::map<QString, QVariant> values;
  for (const QString& field : dataset->fields()) values[field] = dataset->value(row, field);
  return workflows::ListRow(std::move(values));
}

bool F_PravexNFe::SelectRow(List list, const QString& field, const QVariant& value) {
  lists::ListGrid* grid = Grid(list);
  const lists::ListDataset* dataset = grid->dataset();
  if (!dataset) return false;
  for (int row = 0; row < dataset->rowCount(); ++row)
    if (dataset->value(row, field).toString() == value.toString()) {
      grid->setCurrentIndex(dataset->index(row, std::max(0, grid->currentIndex().column())));
      return true;
    }
  return false;
}

void F_PravexNFe::Refresh(List list) {
  switch (list) {
    case List::Saidas: Lists->btnAtualizarPEDClick(); break;
    case List::Entradas: Lists->btnAtualizarEntradasClick(); break;
    case List::XmlSaidas: Lists->btnAtualizarXMLClick(); break;
    case List::XmlEntradas: Lists->btnAtualizarXMLEntradaClick(); break;
    case List::NFs: Lists->btnAtualizarNFEClick(); break;
    case List::NfsEntradas: Lists->Btn_AtualizarNfeEntradasClick(); break;
  }
}

int F_PravexNFe::SelectedColumn(List list) { return Grid(list)->currentIndex().column(); }

void F_PravexNFe::SetSelectedColumn(List list, int column) {
  lists::ListGrid* grid = Grid(list);
  const QModelIndex current = grid->currentIndex();
  if (current.isValid() && column >= 0) grid->setCurrentIndex(current.siblingAtColumn(column));
}

void F_PravexNFe::Focus(workflows::Button button) {
  QPushButton* target = button == workflows::Button::GerarEnviarNFe ? Lists->btnGerarEnviarNFe : Lists->btnAtualizarXML;
  if (target) target->setFocus();
}

void F_PravexNFe::BringToFront(workflows::Page page) { PageControl3->setCurrentIndex(page); }

void F_PravexNFe::BringToFront(workflows::ResponsePage page) { PageControl2->setCurrentIndex(static_cast<int>(page)); }

void F_PravexNFe::ShowResponse(const std::string& retWS, const std::string& retornoWS) {
  PageControl2->MemoResp->setPlainText(QString::fromStdString(retWS));
  PageControl2->memoRespWS->setPlainText(QString::fromStdString(retornoWS));
  const QString issuer = NFeEngine1.NotasFiscais().Count() > 0
                             ? QString::fromStdString(NFeEngine1.NotasFiscais()[0].NFe.emit.xNome)
                             : QString();
  ShowXmlInBrowser(QString::fromStdString(retornoWS), issuer);
}

void F_PravexNFe::AppendDados(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) PageControl2->MemoDados->appendPlainText(QString::fromStdString(line));
}

void F_PravexNFe::LoadRespostas(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  if (file.open(QIODevice::ReadOnly)) PageControl2->MemoResp->setPlainText(QString::fromUtf8(file.readAll()));
}

void F_PravexNFe::ConnectWorkflowButtons() {
  auto bind = [this](QPushButton* button, void (workflows::Emission::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (Emissao.*handler)(); }); });
  };
  bind(Lists->btnGerarXML, &workflows::Emission::btnGerarClick);
  bind(Lists->btnGerarEnviarNFe, &workflows::Emission::btnGerarEnviarNFeClick);
  bind(Lists->btnEnviarXML, &workflows::Emission::btnEnviarClick);
  bind(Lists->Btn_ConsultarXmlPedido, &workflows::Emission::Btn_ConsultarXmlPedidoClick);
  connect(Lists->btn_Reimprimir, &QPushButton::clicked, this, [this] { Guarded([&] { Impressao.btn_ReimprimirClick(); }); });
}

} // namespace pravex::shell
