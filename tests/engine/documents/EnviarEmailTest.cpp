// The engine's e-mail of a document through a recording mail component: what is attached and in
// which order, the HTML body and its plain alternative, the DANFE PDF kept or deleted, the status
// while sending, and the refusal without a component.
#include "engine/NFeEngine.h"
#include "engine/core/EDFeException.h"

#include "support/AmostraNFe.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pravex {
namespace {

namespace fs = std::filesystem;

// Records every call the engine makes instead of sending mail. The xml field keeps only the last
// attachment content. AddAttachmentFile records the file name and whether the path existed at that
// moment.
struct MailGravador : MailInterface {
  void Clear() override {
    // Clear resets every recorded field by assigning a fresh recorder. The engine pointer is saved
    // first and put back, because without it Send would dereference null.
    NFeEngine* e = engine;
    *this = MailGravador();
    engine = e;
  }
  void AddAddress(const std::string& a) override { para.push_back(a); }
  void AddCC(const std::string& a) override { cc.push_back(a); }
  void AddBCC(const std::string& a) override { bcc.push_back(a); }
  void AddReplyTo(const std::string& a) override { responder.push_back(a); }
  void SetSubject(const std::string& s) override { assunto = s; }
  void SetBody(const std::string& s) override { html = s; }
  void SetAltBody(const std::string& s) override { texto = s; }
  void AddAttachment(const std::string& conteudo, const std::string& nome) override {
    anexos.push_back(nome);
    xml = conteudo;
  }
  void AddAttachmentFile(const std::string& caminho) override {
    anexos.push_back(fs::path(caminho).filename().string());
    // Once any attached file has existed this stays true, so a PDF deleted later still shows it
    // was present when attached.
    pdfExistia = pdfExistia || fs::exists(caminho);
  }
  // Captures the engine status while sending; the tests expect stNFeEmail here and stIdle
  // afterwards.
  void Send() override { statusAoEnviar = engine->Status(); }

  NFeEngine* engine = nullptr;
  std::vector<std::string> para, cc, bcc, responder, anexos;
  std::string assunto, html, texto, xml;
  bool pdfExistia = false;
  StatusNFeEngine statusAoEnviar = StatusNFeEngine::stIdle;
};

// Writes a real file as the PDF, so keeping or deleting it can be seen.
struct DanfeEmArquivo : DANFEInterface {
  void ImprimirDANFE(NotaFiscal&) override {}
  // Names the PDF after the note's NumID inside the test folder and writes a small file, so
  // whether it still exists later shows if the engine kept or deleted it.
  void ImprimirDANFEPDF(NotaFiscal& n) override {
    pdf = (pasta / (n.NumID() + "-nfe.pdf")).string();
    std::ofstream(pdf) << "%PDF-1.4";
  }
  std::string ArquivoPDF() const override { return pdf; }
  TpImp TipoDANFE() const override { return tiRetrato; }
  fs::path pasta;
  std::string pdf;
};

class EnviarEmailTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps this folder apart from other test processes running at the same time.
    pasta = fs::temp_directory_path() / ("pravex-email-engine-" + std::to_string(::getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    danfe.pasta = pasta;
    engine.DANFE = &danfe;
    mail.engine = &engine;
    // Loads one sample note; each test uses it at index 0.
    ASSERT_TRUE(engine.NotasFiscais().LoadFromString(teste::AmostraNFe(1)));
    email.sPara = "compras@alfa.com.br";
    email.sAssunto = "NF-e";
    email.sMensagem = {"Prezado cliente,", "segue a <b>NF-e</b>."};
    email.sCC = {"copia@pravexnfe.com.br"};
    // This file is never created, because the recorder only keeps its file name.
    email.Anexos = {(pasta / "evento.xml").string()};
  }
  void TearDown() override { fs::remove_all(pasta); }

  NFeEngine engine;
  DanfeEmArquivo danfe;
  MailGravador mail;
  DadosEmail email;
  fs::path pasta;
};

TEST_F(EnviarEmailTest, WithoutAComponentNothingIsSent) {
  NotaFiscal& nota = engine.NotasFiscais()[0];
  try {
    nota.EnviarEmail(email, true, true);
    FAIL() << "sent without a mail component";
  } catch (const EDFeException& e) {
    EXPECT_STREQ(e.what(), "Componente MailClient não associado");
  }
  // danfe.pdf stays empty when no PDF was made, and exists on an empty path is false.
  EXPECT_FALSE(fs::exists(danfe.pdf)) << "no PDF made for a message that cannot go";
}

TEST_F(EnviarEmailTest, AttachesTheXmlThePdfAndTheFilesWithAnHtmlBodyAndItsPlainAlternative) {
  engine.MAIL = &mail;
  NotaFiscal& nota = engine.NotasFiscais()[0];
  nota.EnviarEmail(email, true, true);

  EXPECT_EQ(mail.statusAoEnviar, StatusNFeEngine::stNFeEmail);
  EXPECT_EQ(engine.Status(), StatusNFeEngine::stIdle);
  EXPECT_EQ(mail.para, std::vector<std::string>{"compras@alfa.com.br"});
  EXPECT_EQ(mail.cc, email.sCC);
  EXPECT_TRUE(mail.bcc.empty());
  EXPECT_EQ(mail.anexos,
            (std::vector<std::string>{nota.NumID() + "-nfe.xml", nota.NumID() + "-nfe.pdf", "evento.xml"}));
  EXPECT_EQ(mail.xml, nota.XMLOriginal());
  // For HTML the message lines are joined with <br> and CRLF; the plain alternative joins them
  // with CRLF and drops the tags.
  EXPECT_EQ(mail.html, "Prezado cliente,<br>\r\nsegue a <b>NF-e</b>.");
  EXPECT_EQ(mail.texto, "Prezado cliente,\r\nsegue a NF-e.");
  EXPECT_TRUE(mail.pdfExistia);
  EXPECT_TRUE(fs::exists(danfe.pdf)) << "kept when asked";
}

TEST_F(EnviarEmailTest, ThePdfIsDeletedUnlessKeptEvenWhenTheSendingFails) {
  struct Recusa : MailGravador {
    void Send() override { throw std::runtime_error("550 recusado"); }
  } recusa;
  // Runs once with a component that sends and once with one whose Send throws; both times the PDF
  // must be gone and the status must be back to stIdle.
  for (MailGravador* componente : {&mail, static_cast<MailGravador*>(&recusa)}) {
    engine.MAIL = componente;
    NotaFiscal& nota = engine.NotasFiscais()[0];
    if (componente == &mail) nota.EnviarEmail(email, true, false);
    else EXPECT_THROW(nota.EnviarEmail(email, true, false), std::runtime_error);
    EXPECT_FALSE(danfe.pdf.empty());
    EXPECT_FALSE(fs::exists(danfe.pdf));
    EXPECT_EQ(engine.Status(), StatusNFeEngine::stIdle);
  }
}

} // namespace
} // namespace pravex
