#include "IssuingWindow.h"

#include "shell/SettingsPage.h"
#include "support/DemoHome.h"
#include "support/IssuerTestHome.h"

namespace pravex::shell::test {

void IssuingWindow::SetUp() {
  home = pravex::test::CopyDemoHome(homeName_);
  sim = std::make_unique<pravex::test::SefazSim>();
  sim->WriteTable(home.string());
  pravex::test::WriteIssuerSettings(home);
  dm = std::make_unique<erp::Dm>(home);
  dm->connect();
  dmNFe = std::make_unique<erp::Dm_NFe>(dm->MyDB());
  erp = std::make_unique<session::DataModuleSource>(*dm, *dmNFe);
  F_PravexNFe::Context ctx;
  ctx.baseFolder = QString::fromStdString(home.string());
  ctx.settingsFile = QString::fromStdString((home / "pravexnfe.ini").string());
  ctx.erp = erp.get();
  ctx.op = &op_;
  ctx.askAccessCode = [] { return std::optional<QString>(QString::fromLatin1(pravex::test::kTestAccessCode)); };
  ctx.defaultPrinter = [] { return QStringLiteral("Não há impressora instalada!"); };
  ctx.openDocument = [this](const QString& file) { opened << file; };
  window = std::make_unique<F_PravexNFe>(ctx);
  window->Session().Danfe.PrintToPdf = true;
  window->Settings->RGTipoAmb->setItemIndex(1);
  ASSERT_TRUE(window->Session().Logado());
  window->Session().Engine().Aguardar = [](int) {};
}

void IssuingWindow::TearDown() {
  window.reset();
  erp.reset();
  dmNFe.reset();
  dm.reset();
  sim.reset();
}

void IssuingWindow::Select(session::List list, long long order) {
  window->Refresh(list);
  ASSERT_TRUE(window->SelectRow(list, QStringLiteral("CODIGO"), QVariant::fromValue(order)));
}

erp::Rows IssuingWindow::ReturnRecords(long long order) {
  return erp::openQuery(dm->MyDB(), "SELECT * FROM EMP_NFS_RETORNO WHERE NFSR_FKNFS_ID = ? ORDER BY NFSR_ID", {order});
}

std::string IssuingWindow::Status(long long order) { return dmNFe->EditarPedido(order).front().text("NFS_NF_RET"); }

QString IssuingWindow::Shown() const { return op_.texts().join(QStringLiteral(" | ")); }

} // namespace pravex::shell::test
