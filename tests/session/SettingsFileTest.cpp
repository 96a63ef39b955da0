#include "session/IssuerSettingsFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pravex::session {
namespace {

class SettingsFileTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path() const { return dir.path() + QStringLiteral("/pravexnfe.ini"); }
  QString fileText() const {
    QFile f(path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }
};

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults) {
  QSettings file(path(), QSettings::IniFormat);
  IssuerSettingsFile f;
  f.Read(file, QString(), QStringLiteral("/logo.jpg"));
  EXPECT_TRUE(f.Salvar);
  EXPECT_EQ(f.Copia, QStringLiteral("copia@pravexnfe.com.br")); // the supplier's copy by default
  EXPECT_EQ(f.VersaoDF, 3);
  EXPECT_EQ(f.VersaoQrCode, 3);
  EXPECT_EQ(f.DANFE, 0);
  EXPECT_FALSE(f.Visualizar);
  EXPECT_EQ(f.SincronoAssincrono, 0);
  EXPECT_EQ(f.TipoEmissao, QString());
  EXPECT_EQ(f.LogoMarca, QStringLiteral("/logo.jpg"));
  EXPECT_FALSE(f.SSL);
  EXPECT_FALSE(f.TLS);
  EXPECT_EQ(f.LarguraBobina, 0);
}

TEST_F(SettingsFileTest, WhatIsWrittenReadsBackUnderTheSameKeys) {
  IssuerSettingsFile written;
  written.NumSerie = QStringLiteral("1A2B3C");
  written.DANFE = 1;
  written.LogoMarca = QStringLiteral("/x/Recursos/Logomarca.jpg");
  written.Salvar = false;
  written.PathSalvar = QStringLiteral("/tmp/docs");
  written.TipoEmissao = QStringLiteral("1");
  written.VersaoDF = 2;
  written.VersaoQrCode = 1;
  written.DescontoAcrescimoItem = QStringLiteral("Se houver valor");
  written.Visualizar = true;
  written.SincronoAssincrono = 1;
  written.MargemDireita = 4;
  written.MargemEsquerda = 6;
  written.LarguraBobina = 3;
  written.Assunto = QStringLiteral("Nota fiscal eletrônica");
  written.Mensagem = QStringLiteral("Segue a nota.\nAtenciosamente");
  written.SSL = true;
  written.TLS = true;
  written.Copia = QString(); // no copy at all is a choice the file keeps
  {
    QSettings file(path(), QSettings::IniFormat);
    written.Write(file);
  }
  QSettings file(path(), QSettings::IniFormat);
  IssuerSettingsFile read;
  read.Read(file, QStringLiteral("0"), QString());
  EXPECT_EQ(read.NumSerie, written.NumSerie);
  EXPECT_EQ(read.DANFE, 1);
  EXPECT_EQ(read.LogoMarca, written.LogoMarca);
  EXPECT_FALSE(read.Salvar);
  EXPECT_EQ(read.PathSalvar, written.PathSalvar);
  EXPECT_EQ(read.TipoEmissao, QStringLiteral("1"));
  EXPECT_EQ(read.VersaoDF, 2);
  EXPECT_EQ(read.VersaoQrCode, 1);
  EXPECT_EQ(read.DescontoAcrescimoItem, written.DescontoAcrescimoItem);
  EXPECT_TRUE(read.Visualizar);
  EXPECT_EQ(read.SincronoAssincrono, 1);
  EXPECT_EQ(read.MargemDireita, 4);
  EXPECT_EQ(read.MargemEsquerda, 6);
  EXPECT_EQ(read.LarguraBobina, 3);
  EXPECT_EQ(read.Assunto, written.Assunto);
  EXPECT_EQ(read.Mensagem, written.Mensagem);
  EXPECT_TRUE(read.SSL);
  EXPECT_TRUE(read.TLS);
  EXPECT_EQ(read.Copia, QString());
  // The spelling of the keys stays as the program has always used it.
  EXPECT_EQ(file.value(QStringLiteral("WebService/Sícrono/Assíncrono")).toInt(), 1);  // read through QSettings
  EXPECT_TRUE(file.contains(QStringLiteral("Geral/Tipo de Emissão")));
  EXPECT_TRUE(file.contains(QStringLiteral("Impressão/Largura Bobina")));
}

TEST_F(SettingsFileTest, KeysNotReadBackDoNotOverrideTheirDefaults) {
  {
    QSettings file(path(), QSettings::IniFormat);
    file.setValue(QStringLiteral("WebService/UF"), QStringLiteral("SP"));
    file.setValue(QStringLiteral("WebService/Ambiente"), 1);
    file.setValue(QStringLiteral("Geral/Usuário"), QStringLiteral("2 - CAIXA 01"));
  }
  QSettings file(path(), QSettings::IniFormat);
  IssuerSettingsFile f;
  f.Read(file, QString(), QString());
  EXPECT_EQ(f.UF, QString());
  EXPECT_EQ(f.Usuario, QString());
  // The saved environment is read only to tell the operator when it was not kept.
  EXPECT_EQ(f.Ambiente, 1);
}

TEST_F(SettingsFileTest, NoPasswordReachesTheFileAndOldOnesAreDropped) {
  {
    QSettings file(path(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Certificado/Senha"), QStringLiteral("pfx-secret"));
    file.setValue(QStringLiteral("Proxy/Pass"), QStringLiteral("proxy-secret"));
    file.setValue(QStringLiteral("Email/Pass"), QStringLiteral("smtp-secret"));
  }
  {
    QSettings file(path(), QSettings::IniFormat);
    IssuerSettingsFile f;
    f.ProxyUser = QStringLiteral("proxyuser");
    f.EmailUser = QStringLiteral("nfe@pravex.com.br");
    f.Write(file);
  }
  const QString text = fileText();
  EXPECT_FALSE(text.contains(QStringLiteral("secret")));
  EXPECT_FALSE(text.contains(QStringLiteral("Senha")));
  EXPECT_FALSE(text.contains(QStringLiteral("Pass=")));
  EXPECT_TRUE(text.contains(QStringLiteral("proxyuser")));
}

} // namespace
} // namespace pravex::session
