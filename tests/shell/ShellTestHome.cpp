#include "ShellTestHome.h"

#include "shell/DefaultPrinter.h"
#include "support/DemoHome.h"

#include <QFile>
#include <QUuid>

#include <stdexcept>

namespace pravex::shell::test {

const QString& DemoHome() {
  static const QString home = [] {
    try {
      return QString::fromStdString(pravex::test::DemoTemplate().string());
    } catch (const std::exception&) {
      return QString();
    }
  }();
  return home;
}

namespace {
std::unique_ptr<erp::Dm_NFe> Connected(erp::Dm& dm) {
  dm.connect();
  return std::make_unique<erp::Dm_NFe>(dm.MyDB());
}
} // namespace

TestErpSource::TestErpSource() : dm_(DemoHome().toStdString()), dmNFe_(Connected(dm_)), source_(dm_, *dmNFe_) {}

session::ConfRow TestErpSource::Conf() {
  session::ConfRow row = source_.Conf();
  if (blankCSC) row.CSC.clear();
  return row;
}

WindowFixture::WindowFixture(const QString& settingsText, std::function<std::optional<QString>()> startAccessCode) {
  settingsFile = DemoHome() + QStringLiteral("/shell-") + QUuid::createUuid().toString(QUuid::Id128) +
                 QStringLiteral(".ini");
  if (!settingsText.isEmpty()) {
    QFile file(settingsFile);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("settings file");
    file.write(settingsText.toUtf8());
  }
  F_PravexNFe::Context ctx;
  ctx.baseFolder = DemoHome();
  ctx.settingsFile = settingsFile;
  ctx.erp = &erp;
  ctx.op = &op;
  ctx.askAccessCode = [this] {
    ++accessCodePrompts;
    return nextAccessCode;
  };
  ctx.defaultPrinter = [] { return DefaultPrinterName({}, {}); };
  ctx.startAccessCode = std::move(startAccessCode);
  ctx.openDocument = [this](const QString& file) {
    opened << file;
    return true;
  };
  window = std::make_unique<F_PravexNFe>(ctx);
}

WindowFixture::~WindowFixture() {
  window.reset();
  QFile::remove(settingsFile);
}

} // namespace pravex::shell::test
