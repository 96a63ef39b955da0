/*
 * Checks IssuerSettingsFile, which copies the issuer's options between typed fields and an
 * IniDocument. The fixture's write loads whatever file exists, lets Write change it and saves it,
 * so keys the class does not write survive. The fixture's read loads the file and hands Read the
 * defaults for the emission type and the logo. The tests cover defaults for a missing file, a
 * round trip under the same names, and UTF-8 names without escapes. They also cover old
 * percent-escaped and ISO-8859-1 files, values that QSettings reads back alike, a save that fails,
 * and password keys that are dropped.
 */
#include "session/IssuerSettingsFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <gtest/gtest.h>

namespace pravex::session {
namespace {

class SettingsFileTest : public ::testing::Test {
protected:
  // Each test has its own folder, and the settings file always has the same name inside it.
  QTemporaryDir dir;
  QString path() const { return dir.path() + QStringLiteral("/pravexnfe.ini"); }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  QString fileText() const {
    QFile f(path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }
  // Truncate, so the file holds exactly the given bytes and nothing left from an earlier write.
  void writeFile(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Loading first is what keeps keys the class does not own, such as the access codes.
  void write(const IssuerSettingsFile& settings) const {
    IniDocument file = IniDocument::Load(path());
    settings.Write(file);
    ASSERT_TRUE(file.Save(path()));
  }
  // The defaults apply only where the file gives no value, as the missing-file test shows for the
  // logo.
  IssuerSettingsFile read(const QString& tipoEmissaoDefault = {}, const QString& logoDefault = {}) const {
    IssuerSettingsFile f;
    f.Read(IniDocument::Load(path()), tipoEmissaoDefault, logoDefault);
    return f;
  }
};

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults) {
  // No file exists here, so every field comes from the class's defaults or the logo default passed
  // in.
  const IssuerSettingsFile f = read(QString(), QStringLiteral("/logo.jpg"));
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
  written.ModuloPKCS11 = QStringLiteral("/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so");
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
  // An empty value is written and read back as empty, not replaced by the default copy address.
  written.Copia = QString(); // no copy at all is a choice the file keeps
  write(written);
  // The emission-type default "0" is passed, but the file's "1" must win.
  const IssuerSettingsFile read = this->read(QStringLiteral("0"));
  EXPECT_EQ(read.NumSerie, written.NumSerie);
  EXPECT_EQ(read.ModuloPKCS11, written.ModuloPKCS11);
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
  // Tools built on QSettings read the same values under the same names.
  QSettings file(path(), QSettings::IniFormat);
  // QSettings sees the section, then the name as written, including the "/" inside
  // "Sícrono/Assíncrono".
  EXPECT_EQ(file.value(QStringLiteral("WebService/Sícrono/Assíncrono")).toInt(), 1);
  EXPECT_EQ(file.value(QStringLiteral("Geral/Tipo de Emissão")).toString(), QStringLiteral("1"));
  EXPECT_EQ(file.value(QStringLiteral("Impressão/Largura Bobina")).toInt(), 3);
  EXPECT_EQ(file.value(QStringLiteral("Email/Mensagem")).toString(), written.Mensagem);
  EXPECT_EQ(file.value(QStringLiteral("Certificado/ModuloPKCS11")).toString(), written.ModuloPKCS11);
}

// Names must be written as readable UTF-8 with their accents, and no "%" may appear anywhere.
TEST_F(SettingsFileTest, NamesAreWrittenAsPeopleSearchForThemInUtf8) {
  IssuerSettingsFile f;
  f.TipoEmissao = QStringLiteral("1");
  f.DescontoAcrescimoItem = QStringLiteral("Se houver valor");
  f.SincronoAssincrono = 1;
  f.Usuario = QStringLiteral("2 - JOÃO");
  write(f);
  const QString text = fileText();
  for (const char* line :
       {"[Geral]\n", "\nTipo de Emissão=1\n", "\nDesconto ou Acréscimo no item=Se houver valor\n",
        "\nUsuário=2 - JOÃO\n", "[WebService]\n", "\nSícrono/Assíncrono=1\n", "[Impressão]\n", "\nLargura Bobina=0\n"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1Char('%'))) << text.toStdString();
}

// A file as earlier versions wrote it through QSettings: escaped names, "\" for the "/" of a name.
constexpr char kEscapedFile[] = "[Ambiente]\n"
                                "CodigosHomologacao=pbkdf2-sha256$1000$00$11\n\n"
                                "[Email]\n"
                                "Assunto=\"Nota fiscal, segue\"\n"
                                "Mensagem=Ol\xC3\xA1,\\nsegue a nota.\n\n"
                                "[Geral]\n"
                                "Desconto%20ou%20Acr%E9scimo%20no%20item=Nunca\n"
                                "Tipo%20de%20Emiss%E3o=1\n"
                                "Usu%E1rio=1 - ADMIN\n"
                                "VersaoDF=2\n\n"
                                "[Impress%E3o]\n"
                                "Largura%20Bobina=3\n\n"
                                "[WebService]\n"
                                "S%EDcrono\\Ass%EDncrono=1\n";

// Old files escape names with percent codes and write "\" where a name has "/". Values may be
// quoted, and Mensagem has a "\n" escape that must read back as a real line break.
TEST_F(SettingsFileTest, FilesWithEscapedNamesAreReadAndRewrittenPlain) {
  writeFile(kEscapedFile);
  IssuerSettingsFile f = read();
  EXPECT_EQ(f.TipoEmissao, QStringLiteral("1"));
  EXPECT_EQ(f.DescontoAcrescimoItem, QStringLiteral("Nunca"));
  EXPECT_EQ(f.VersaoDF, 2);
  EXPECT_EQ(f.LarguraBobina, 3);
  EXPECT_EQ(f.SincronoAssincrono, 1);
  EXPECT_EQ(f.Assunto, QStringLiteral("Nota fiscal, segue"));
  EXPECT_EQ(f.Mensagem, QStringLiteral("Olá,\nsegue a nota."));

  f.TipoEmissao = QStringLiteral("0");
  // Rewriting must replace each escaped name and section with its plain form, not add a second
  // key.
  write(f);
  const QString text = fileText();
  EXPECT_TRUE(text.contains(QStringLiteral("\nTipo de Emissão=0\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("[Impressão]\nLargura Bobina=3\n"))) << text.toStdString();
  // One spelling of each name: the escaped ones are gone, not left beside the plain ones.
  EXPECT_FALSE(text.contains(QStringLiteral("%20"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Impress%E3o"))) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("Tipo de Emissão=")), 1);
  // A key the program does not write (the access codes) stays as it was.
  EXPECT_TRUE(text.contains(QStringLiteral("[Ambiente]\nCodigosHomologacao=pbkdf2-sha256$1000$00$11\n")));
  // A second read of the rewritten file gives the changed value, and the others come back
  // unchanged.
  const IssuerSettingsFile again = read();
  EXPECT_EQ(again.TipoEmissao, QStringLiteral("0"));
  EXPECT_EQ(again.Mensagem, f.Mensagem);
  EXPECT_EQ(again.Assunto, f.Assunto);
  EXPECT_EQ(again.VersaoDF, 2);
}

// These bytes are not valid UTF-8, so the reader must fall back to ISO-8859-1, and CRLF line ends
// must be accepted.
TEST_F(SettingsFileTest, AFileSavedInIso88591IsRead) {
  writeFile("[Geral]\r\nTipo de Emiss\xE3o=1\r\nDesconto ou Acr\xE9scimo no item=Sempre\r\n"
            "[Email]\r\nAssunto=Nota fiscal eletr\xF4nica\r\nSSL=1\r\n");
  const IssuerSettingsFile f = read();
  EXPECT_EQ(f.TipoEmissao, QStringLiteral("1"));
  EXPECT_EQ(f.DescontoAcrescimoItem, QStringLiteral("Sempre"));
  EXPECT_EQ(f.Assunto, QStringLiteral("Nota fiscal eletrônica"));
  EXPECT_TRUE(f.SSL);
}

// Each text tests one thing the writer must escape or keep: separators, edge spaces, a leading "@"
// (which QSettings treats as a type marker), quotes and backslashes, CR/LF/tab, a control
// character, accents, "%", "#" and the empty string.
TEST_F(SettingsFileTest, EveryTextReadsBackAsWritten) {
  const std::array<QString, 12> texts{QStringLiteral("Nota fiscal, segue; anexo = PDF"),
                                      QStringLiteral("  espaços nas pontas  "),
                                      QStringLiteral("@arroba no início"),
                                      QStringLiteral("aspas \"assim\" e barra \\ invertida"),
                                      QStringLiteral("linha 1\r\nlinha 2\tcom tab"),
                                      QStringLiteral("controle ") + QChar(1) + QStringLiteral("a depois"),
                                      QStringLiteral("C:/Pravex/Arquivos NFe/"),
                                      QStringLiteral("Acentuação: ÁÉÍÓÚ ãõç"),
                                      QStringLiteral("%20 não é escape num valor"),
                                      QStringLiteral("@Invalid()"),
                                      QStringLiteral("# não é comentário"),
                                      QString()};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const QString& text = texts[i];
    IssuerSettingsFile f;
    f.Assunto = text;
    f.Mensagem = text;
    // Each case overwrites the same file, and Assunto is read back through the class itself.
    write(f);
    EXPECT_EQ(read().Assunto, text) << text.toStdString() << "\n" << fileText().toStdString();
    // QSettings keeps a file it read by path and trusts its size and second: a rewrite of the same
    // size within that second would be read from its memory, so each case has a file of its own.
    const QString copy = dir.path() + QStringLiteral("/qsettings-%1.ini").arg(i);
    // QFile::copy does not overwrite an existing file, so the index also keeps each copy's name
    // new.
    ASSERT_TRUE(QFile::copy(path(), copy));
    QSettings file(copy, QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("Email/Mensagem")).toString(), text) << text.toStdString();
  }
}

TEST_F(SettingsFileTest, ASettingsFileThatCannotBeWrittenIsReported) {
  // A folder that does not exist makes Save return false instead of creating it.
  EXPECT_FALSE(IniDocument().Save(dir.path() + QStringLiteral("/nao/existe/pravexnfe.ini")));
}

TEST_F(SettingsFileTest, EveryKeyIsReadSoThatASaveCanWriteItBack) {
  // Every section is read, even the keys the program only carries through, so a later save does
  // not lose them.
  writeFile("[WebService]\nUF=SP\nAmbiente=1\n[Geral]\nUsuário=2 - CAIXA 01\n[Certificado]\nCaminho=/c/a.pfx\n"
            "[Proxy]\nHost=proxy\n[Emitente]\nCidade=SALVADOR\n[Email]\nHost=smtp.x\n");
  const IssuerSettingsFile f = read();
  EXPECT_EQ(f.UF, QStringLiteral("SP"));
  EXPECT_EQ(f.Usuario, QStringLiteral("2 - CAIXA 01"));
  EXPECT_EQ(f.Caminho, QStringLiteral("/c/a.pfx"));
  EXPECT_EQ(f.ProxyHost, QStringLiteral("proxy"));
  EXPECT_EQ(f.Emitente.Cidade, QStringLiteral("SALVADOR"));
  EXPECT_EQ(f.EmailHost, QStringLiteral("smtp.x"));
  // The saved environment is read only to tell the operator when it was not kept.
  EXPECT_EQ(f.Ambiente, 1);
}

TEST_F(SettingsFileTest, NoPasswordReachesTheFileAndOldOnesAreDropped) {
  // Password keys left by earlier files must be removed on write, while user names are kept.
  writeFile("[Certificado]\nSenha=pfx-secret\n[Proxy]\nPass=proxy-secret\n[Email]\nPass=smtp-secret\n");
  IssuerSettingsFile f;
  f.ProxyUser = QStringLiteral("proxyuser");
  f.EmailUser = QStringLiteral("nfe@pravex.com.br");
  write(f);
  const QString text = fileText();
  EXPECT_FALSE(text.contains(QStringLiteral("secret")));
  EXPECT_FALSE(text.contains(QStringLiteral("Senha")));
  EXPECT_FALSE(text.contains(QStringLiteral("Pass=")));
  EXPECT_TRUE(text.contains(QStringLiteral("proxyuser")));
}

} // namespace
} // namespace pravex::session
