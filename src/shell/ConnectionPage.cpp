/*
 * The constructor builds the widgets and loads the saved connection, or defaults, into them
 * through ShowParams. Params turns the fields back into ConnectionParams for both buttons. Testing
 * opens a separate Dm and reports the outcome in lblResultado. Saving writes dbxconnections.ini
 * and emits ConnectionSaved, leaving the opening to the listener. The radio buttons choose which
 * fields count, and ShowKind enables only those. A server is kept in the database string as
 * "host/port:path", with the port left out when it is 3050.
 */
#include "shell/ConnectionPage.h"

#include "erp/Dm.h"
#include "operator/PlainFailure.h"
#include "shell/ConnectionFile.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

namespace pravex::shell {
namespace {

// Params leaves this port out of the database string, and ShowParams assumes it when the string
// names no port.
constexpr int kFirebirdPort = 3050;

} // namespace

ConnectionPage::ConnectionPage(const QString& baseFolder, const QString& failure, QWidget* parent)
    : QDialog(parent), baseFolder_(baseFolder) {
  setObjectName(QStringLiteral("ConnectionPage"));
  setWindowTitle(QStringLiteral("Pravex NF-e - Conexão com o banco de dados"));

  lblFalha = new QLabel(this);
  lblFalha->setObjectName(QStringLiteral("lblFalha"));
  lblFalha->setWordWrap(true);
  lblFalha->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* where = new QGroupBox(QStringLiteral("Banco de dados do ERP"), this);
  rbArquivo = new QRadioButton(QStringLiteral("Arquivo do banco de dados (Firebird embarcado)"), where);
  rbArquivo->setObjectName(QStringLiteral("rbArquivo"));
  edtArquivo = new QLineEdit(where);
  edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
  btnArquivo = new QPushButton(QStringLiteral("Procurar..."), where);
  btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
  rbServidor = new QRadioButton(QStringLiteral("Servidor Firebird"), where);
  rbServidor->setObjectName(QStringLiteral("rbServidor"));
  edtServidor = new QLineEdit(where);
  edtServidor->setObjectName(QStringLiteral("edtServidor"));
  edtPorta = new QSpinBox(where);
  edtPorta->setObjectName(QStringLiteral("edtPorta"));
  // Limits the port to the valid TCP port range.
  edtPorta->setRange(1, 65535);
  edtPorta->setValue(kFirebirdPort);
  edtCaminho = new QLineEdit(where);
  edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
  auto* kind = new QButtonGroup(this);
  kind->addButton(rbArquivo);
  kind->addButton(rbServidor);
  // Starts on the file choice; ShowParams later switches to the server choice when the saved
  // connection is a server.
  rbArquivo->setChecked(true);

  auto* file = new QHBoxLayout;
  file->addWidget(edtArquivo, 1);
  file->addWidget(btnArquivo);
  auto* form = new QFormLayout(where);
  form->addRow(rbArquivo);
  form->addRow(QStringLiteral("Arquivo:"), file);
  form->addRow(rbServidor);
  form->addRow(QStringLiteral("Servidor:"), edtServidor);
  form->addRow(QStringLiteral("Porta:"), edtPorta);
  form->addRow(QStringLiteral("Caminho no servidor:"), edtCaminho);

  auto* login = new QGroupBox(QStringLiteral("Acesso"), this);
  edtUsuario = new QLineEdit(login);
  edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
  edtSenha = new QLineEdit(login);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtSenha->setEchoMode(QLineEdit::Password);
  auto* loginForm = new QFormLayout(login);
  loginForm->addRow(QStringLiteral("Usuário:"), edtUsuario);
  loginForm->addRow(QStringLiteral("Senha:"), edtSenha);

  lblResultado = new QLabel(this);
  lblResultado->setObjectName(QStringLiteral("lblResultado"));
  lblResultado->setWordWrap(true);
  lblResultado->setTextInteractionFlags(Qt::TextSelectableByMouse);

  btnTestar = new QPushButton(QStringLiteral("Testar conexão"), this);
  btnTestar->setObjectName(QStringLiteral("btnTestar"));
  btnSalvar = new QPushButton(QStringLiteral("Salvar e conectar"), this);
  btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
  btnSalvar->setDefault(true);
  btnDemonstracao = new QPushButton(QStringLiteral("Abrir a demonstração"), this);
  btnDemonstracao->setObjectName(QStringLiteral("btnDemonstracao"));
  btnDemonstracao->setToolTip(
      QStringLiteral("Abre uma pasta de demonstração, com um banco de exemplo, em Homologação: para conhecer o "
                     "programa sem o ERP."));
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnTestar);
  buttons->addWidget(btnSalvar);
  buttons->addStretch(1);
  buttons->addWidget(btnDemonstracao);
  buttons->addWidget(btnSair);

  auto* folder = new QLabel(QStringLiteral("A conexão é gravada em ") + ConnectionFilePath(baseFolder_), this);
  folder->setWordWrap(true);
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblFalha);
  layout->addWidget(where);
  layout->addWidget(login);
  layout->addWidget(folder);
  layout->addWidget(lblResultado);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // Only rbArquivo's toggled is connected: in the exclusive group both buttons change together, so
  // this one signal catches every switch.
  connect(rbArquivo, &QRadioButton::toggled, this, [this] { ShowKind(); });
  connect(btnArquivo, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Arquivo do banco de dados"), QFileInfo(edtArquivo->text()).absolutePath(),
        QStringLiteral("Banco Firebird (*.fdb *.FDB *.gdb *.GDB);;Todos (*)"));
    // A cancelled file dialog returns an empty string, which leaves the typed path untouched.
    if (!chosen.isEmpty()) edtArquivo->setText(chosen);
  });
  connect(btnTestar, &QPushButton::clicked, this, [this] { btnTestarClick(); });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
  // The page only signals; making and opening the demo is left to the listener.
  connect(btnDemonstracao, &QPushButton::clicked, this, [this] { Q_EMIT DemoAsked(); });
  // "Sair" rejects the dialog, so exec() returns QDialog::Rejected.
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

  // What the connection file says, when it says something, is where the operator starts from.
  erp::ConnectionParams params;
  // These defaults remain only when reading the saved connection throws. A successful read
  // replaces the whole struct.
  params.database = "DB/PRAVEX.FDB";
  params.user = "SYSDBA"; // Firebird's administrator, what a new installation has
  // Any std::exception from reading the saved connection is swallowed, so the page still opens and
  // can be used to write a new one.
  try {
    params = erp::MyDBBeforeConnect(baseFolder_.toStdString());
  } catch (const std::exception&) {
  }
  ShowParams(params);
  ShowFailure(failure);
  resize(640, 520);
}

void ConnectionPage::ShowFailure(const QString& failure) {
  lblFalha->setText(QStringLiteral("Não foi possível abrir o banco de dados do ERP:\n\n") + failure +
                    QStringLiteral("\n\nInforme onde está o banco de dados, ou abra a demonstração."));
}

void ConnectionPage::ShowParams(const erp::ConnectionParams& params) {
  const QString database = QString::fromStdString(params.database);
  if (params.isServer()) {
    // Example: "srv/3051:/data/x.fdb" gives server "srv", port 3051 and path "/data/x.fdb".
    // "srv:/data/x.fdb" has no slash before the colon, so the port shows 3050.
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    const QString host = database.left(colon);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    edtServidor->setText(host.left(slash));
    edtPorta->setValue(slash >= 0 ? host.mid(slash + 1).toInt() : kFirebirdPort);
    edtCaminho->setText(database.mid(colon + 1));
    rbServidor->setChecked(true);
  } else {
    edtArquivo->setText(database);
    rbArquivo->setChecked(true);
  }
  edtUsuario->setText(QString::fromStdString(params.user));
  edtSenha->setText(QString::fromStdString(params.password));
  // Called directly because setChecked emits toggled only when the state changes, so the enabled
  // fields would otherwise stay stale.
  ShowKind();
}

void ConnectionPage::ShowKind() {
  const bool file = rbArquivo->isChecked();
  edtArquivo->setEnabled(file);
  btnArquivo->setEnabled(file);
  edtServidor->setEnabled(!file);
  edtPorta->setEnabled(!file);
  edtCaminho->setEnabled(!file);
}

erp::ConnectionParams ConnectionPage::Params() const {
  erp::ConnectionParams p;
  if (rbServidor->isChecked()) {
    QString host = edtServidor->text().trimmed();
    // Example: server "db", port 3051, path "/d/x.fdb" gives "db/3051:/d/x.fdb"; with port 3050 it
    // gives "db:/d/x.fdb".
    if (edtPorta->value() != kFirebirdPort) host += QLatin1Char('/') + QString::number(edtPorta->value());
    p.database = (host + QLatin1Char(':') + edtCaminho->text().trimmed()).toStdString();
  } else {
    const QString file = edtArquivo->text().trimmed();
    // A relative file is resolved against the base folder: "DB/PRAVEX.FDB" becomes
    // "<base>/DB/PRAVEX.FDB". An empty field stays empty, so the buttons can refuse it.
    p.database = (file.isEmpty() ? file : QDir(baseFolder_).absoluteFilePath(file)).toStdString();
  }
  p.user = edtUsuario->text().trimmed().toStdString();
  // The password is not trimmed: leading and trailing spaces stay part of it.
  p.password = edtSenha->text().toStdString();
  return p;
}

void ConnectionPage::btnTestarClick() {
  const erp::ConnectionParams params = Params();
  if (params.database.empty()) {
    lblResultado->setText(QStringLiteral("Informe o arquivo do banco de dados ou o servidor e o caminho."));
    return;
  }
  try {
    // Tries the typed connection on a Dm of its own, which lives only inside this try block.
    erp::Dm trial(baseFolder_.toStdString());
    trial.connect(params);
    lblResultado->setText(QStringLiteral("Conexão bem-sucedida: o banco de dados foi aberto."));
  } catch (const std::exception& e) {
    lblResultado->setText(QStringLiteral("Falha na conexão:\n\n") + WithPlainFailure(QString::fromStdString(e.what())));
  }
  // Emitted after both success and failure, but not when the database field was empty.
  Q_EMIT ConnectionTried();
}

void ConnectionPage::btnSalvarClick() {
  const erp::ConnectionParams params = Params();
  if (params.database.empty()) {
    lblResultado->setText(QStringLiteral("Informe o arquivo do banco de dados ou o servidor e o caminho."));
    return;
  }
  // Saving does not test the connection. ConnectionSaved is emitted only once the file has been
  // written.
  if (!SaveConnection(baseFolder_, params)) {
    lblResultado->setText(QStringLiteral("Não foi possível gravar ") + ConnectionFilePath(baseFolder_));
    return;
  }
  Q_EMIT ConnectionSaved();
}

} // namespace pravex::shell
