// "Configurações" as the operator saves it: what the page shows comes from the settings file and
// the ERP, a save keeps what the page does not show, the e-mail account is on the page.
#include "ShellTestHome.h"

#include "session/IniDocument.h"
#include "shell/SettingsPage.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pravex::shell::test {
namespace {

class SettingsPageSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (DemoHome().isEmpty()) GTEST_SKIP() << "the demo ERP database could not be made";
  }
};

struct Key {
  const char* section;
  const char* key;
  const char* value;
};

// Every key of the settings file but the secrets, with values the demo's settings page can hold
// (the e-mail account is the demo ERP's, which the page shows and saves).
const Key kEveryKey[] = {
    {"Certificado", "Caminho", "/home/caixa/certificados/empresa.pfx"},
    {"Certificado", "NumSerie", "0A1B2C3D4E5F"},
    {"Certificado", "ModuloPKCS11", "/usr/lib/libeTPkcs11.so"},
    {"Geral", "DANFE", "1"},
    {"Geral", "LogoMarca", "/home/caixa/logo-da-loja.jpg"},
    {"Geral", "Salvar", "false"},
    {"Geral", "PathSalvar", "/home/caixa/NFe"},
    {"Geral", "Tipo de Emissão", "0"},
    {"Geral", "VersaoDF", "3"},
    {"Geral", "VersaoQrCode", "2"},
    {"Geral", "Usuário", "1 - ADMIN"},
    {"Geral", "Desconto ou Acréscimo no item", "Se houver valor"},
    {"WebService", "UF", "SE"},
    {"WebService", "Ambiente", "0"},
    {"WebService", "Visualizar", "true"},
    {"WebService", "Sícrono/Assíncrono", "1"},
    {"Proxy", "Host", "proxy.loja.local"},
    {"Proxy", "Porta", "3128"},
    {"Proxy", "User", "caixa"},
    {"Emitente", "CNPJ", "11222333000181"},
    {"Emitente", "IE", "123456789"},
    {"Emitente", "RazaoSocial", "LOJA DE TESTE LTDA"},
    {"Emitente", "Fantasia", "LOJA"},
    {"Emitente", "Fone", "7133334444"},
    {"Emitente", "CEP", "40000000"},
    {"Emitente", "Logradouro", "RUA A"},
    {"Emitente", "Numero", "10"},
    {"Emitente", "Complemento", "LOJA 2"},
    {"Emitente", "Bairro", "CENTRO"},
    {"Emitente", "CodCidade", "2927408"},
    {"Emitente", "Cidade", "SALVADOR"},
    {"Emitente", "UF", "BA"},
    {"Impressão", "Margem Direita", "3"},
    {"Impressão", "Margem Esquerda", "4"},
    {"Impressão", "Largura Bobina", "2"},
    {"Email", "Host", "smtp.pravex.com.br"},
    {"Email", "Port", "465"},
    {"Email", "User", "nfe@pravex.com.br"},
    {"Email", "Assunto", "Nota Fiscal Eletrônica - PRAVEX"},
    {"Email", "Mensagem", "Prezado cliente, segue em anexo a NF-e e o DANFE.\nAtenciosamente"},
    {"Email", "SSL", "true"},
    {"Email", "TLS", "false"},
    {"Email", "Copia", "contador@loja.com.br"},
};

QString FileWithEveryKey() {
  session::IniDocument doc;
  for (const Key& k : kEveryKey)
    doc.SetText(QString::fromUtf8(k.section), QString::fromUtf8(k.key), QString::fromUtf8(k.value));
  return QString::fromUtf8(doc.ToUtf8());
}

TEST_F(SettingsPageSaveTest, SavingThePageAsLoadedKeepsEveryKeyOfTheFile) {
  WindowFixture f(FileWithEveryKey());
  SettingsPage& page = *f.window->Settings;
  // What the page shows came from the file.
  EXPECT_EQ(page.mmEmailMsg->toPlainText(),
            QStringLiteral("Prezado cliente, segue em anexo a NF-e e o DANFE.\nAtenciosamente"));
  EXPECT_EQ(page.edtEmailAssunto->text(), QStringLiteral("Nota Fiscal Eletrônica - PRAVEX"));
  EXPECT_EQ(page.CB_Usuario->currentText(), QStringLiteral("1 - ADMIN"));

  page.btnSalvarConfig->click();
  const session::IniDocument saved = session::IniDocument::Load(f.settingsFile);
  for (const Key& k : kEveryKey)
    EXPECT_EQ(saved.Value(QString::fromUtf8(k.section), QString::fromUtf8(k.key)), QString::fromUtf8(k.value))
        << k.section << "/" << k.key << "\n"
        << f.op.texts().join(QStringLiteral(" | ")).toStdString();
  // After the save the page still shows the user, so a second save keeps it too.
  EXPECT_EQ(page.CB_Usuario->currentText(), QStringLiteral("1 - ADMIN"));
  page.btnSalvarConfig->click();
  EXPECT_EQ(session::IniDocument::Load(f.settingsFile).Text(QStringLiteral("Geral"), QStringLiteral("Usuário")),
            QStringLiteral("1 - ADMIN"));
}

} // namespace
} // namespace pravex::shell::test
