// Consultar: the situation of a key at the stand-in, and the update of a loaded document by the
// answer (authorized, cancelled with and without AtualizarXMLCancelado).
#include "AutorizacaoFixture.h"

#include "engine/core/EDFeException.h"
#include "engine/webservices/ProcNFeXml.h"

#include <cctype>

using namespace pravex;
using pravex::teste::AutorizacaoFixture;
using pravex::teste::LerArquivo;

namespace {

class Consulta : public AutorizacaoFixture {
protected:
  // A cancelled document's answer: the authorization protocol and the cancellation event.
  std::string RespostaCancelada(const NotaFiscal& nota) const {
    // The key and the digest come from the signed note itself, so the canned protocol matches the
    // loaded document unless a test alters it.
    const std::string chave = nota.NumID();
    const std::string digVal = nota.NFe.signature.DigestValue;
    // The answer says 101 at the top. It carries the original authorization (cStat 100, nProt
    // ending 001) and the cancellation event (135, nProt ending 099), so tests can tell which
    // protocol the engine takes.
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4\">"
           "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"
           "<cUF>35</cUF><dhRecbto>2025-01-11T09:00:00-03:00</dhRecbto><chNFe>" + chave + "</chNFe>"
           "<protNFe versao='4.00'><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
           "</chNFe><dhRecbto>2025-01-10T10:00:05-03:00</dhRecbto><nProt>135250000000001</nProt><digVal>" + digVal +
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
           "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111" + chave + "01\">"
           "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + chave + "</chNFe>"
           "<dhEvento>2025-01-11T08:59:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
           "<verEvento>1.00</verEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
           "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
           "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave + "</chNFe>"
           "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2025-01-11T09:00:00-03:00</dhRegEvento>"
           "<nProt>135250000000099</nProt></infEvento></retEvento></procEventoNFe>"
           "</retConsSitNFe></nfeResultMsg></soap:Body></soap:Envelope>";
  }

  // Signing is needed before answering by hand, because RespostaCancelada copies the note's
  // DigestValue into the protocol.
  NotaFiscal& NotaAssinada(int nNF) {
    NotaFiscal& nota = NovaNota(nNF);
    nota.Assinar();
    return nota;
  }

  // Swaps the services table and installs an OnTransmit that answers every request with
  // `resposta`, HTTP 200 and no error. The lambda captures `resposta` by copy, so it stays valid
  // after this method returns.
  void ResponderCom(const std::string& resposta) {
    engine.Configuracoes().Arquivos().setIniServicos((pasta / "sem-tabela.ini").string());
    engine.OnTransmit = [resposta](const std::string&, const std::string&, const std::string&, const std::string&,
                                   std::string& r, int& http, int& erro) {
      r = resposta;
      http = 200;
      erro = 0;
    };
  }
};

TEST_F(Consulta, KeyAuthorizedAtTheStandInAndAnUnknownOne) {
  IniciarSimulador();
  NovaNota(1201);
  ASSERT_TRUE(engine.Enviar("30", false, true));
  const std::string chave = engine.NotasFiscais()[0].NumID();
  const std::string protocolo = engine.NotasFiscais()[0].NFe.procNFe.nProt;

  ASSERT_TRUE(engine.Consultar(chave));
  auto& c = engine.WebServices().Consulta;
  // Consulting by key works without a loaded note, and the list stays empty afterwards.
  EXPECT_EQ(engine.NotasFiscais().Count(), 0);
  EXPECT_EQ(c.cStat, 100);
  EXPECT_EQ(c.Protocolo, protocolo);
  EXPECT_EQ(c.Msg, "Autorizado o uso da NF-e");
  EXPECT_TRUE(std::filesystem::exists(pasta / "Docs" / (chave + "-ped-sit.xml")));
  EXPECT_TRUE(std::filesystem::exists(pasta / "Docs" / (chave + "-sit.xml")));

  std::string outra = chave;
  outra.back() = outra.back() == '0' ? '1' : '0';  // the check digit no longer fits
  EXPECT_EQ(Falha([&] { engine.Consultar(outra); }), "Chave \"" + outra + "\" inválida.");
  NovaNota(1299).GerarXML();
  const std::string desconhecida = engine.NotasFiscais()[0].NumID();
  EXPECT_TRUE(engine.Consultar(desconhecida));
  EXPECT_EQ(c.cStat, 217);
}

// A loaded file holding only the signed note becomes the full authorized document after the
// consultation, both in memory and on disk.
TEST_F(Consulta, LoadedDocumentBecomesItsNfeProc) {
  IniciarSimulador();
  NovaNota(1301);
  ASSERT_TRUE(engine.Enviar("31", false, true));
  const std::string autorizado = engine.NotasFiscais()[0].XMLOriginal();

  // The signed note alone, read back from a file, gets the protocol by consultation.
  engine.Configuracoes().Arquivos().Salvar = true;
  const auto arquivo = pasta / "assinada.xml";
  std::ofstream(arquivo, std::ios::binary) << webservices::RecortarNFe(autorizado);
  engine.NotasFiscais().Clear();
  ASSERT_TRUE(engine.NotasFiscais().LoadFromFile(arquivo.string()));
  ASSERT_TRUE(engine.Consultar());
  NotaFiscal& nota = engine.NotasFiscais()[0];
  EXPECT_EQ(nota.cStat(), 100);
  // The protocol from the consultation is attached so exactly that the result matches, byte for
  // byte, what the authorization produced.
  EXPECT_EQ(nota.XMLOriginal(), autorizado);
  EXPECT_EQ(LerArquivo(arquivo), autorizado);
}

// Without the flag, the note's state becomes cancelled (101) but its XML is left exactly as it
// was.
TEST_F(Consulta, CancelledKeyWithoutAtualizarXMLCanceladoKeepsTheXml) {
  NotaFiscal& nota = NotaAssinada(1401);
  const std::string antes = nota.XMLOriginal();
  ResponderCom(RespostaCancelada(nota));
  ASSERT_TRUE(engine.Consultar());
  auto& c = engine.WebServices().Consulta;
  EXPECT_EQ(c.cStat, 101);
  // The answer carries two protocols, and the consultation reports the event's.
  EXPECT_EQ(c.Protocolo, "135250000000099");  // the cancellation's, not the authorization's
  EXPECT_EQ(c.Msg, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(nota.XMLOriginal(), antes);
  EXPECT_EQ(nota.cStat(), 101);
  EXPECT_TRUE(nota.Cancelada());
  EXPECT_TRUE(c.RetNFeDFe.empty());  // no nfeProc to carry the events
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(nota.CalcularPathArquivo()) / (nota.NumID() + "-NFeDFe.xml")));
}

// With the flag, the protocol inside the XML is replaced by the cancellation's. The signature over
// infNFe must still verify, so only the protocol part may change.
TEST_F(Consulta, CancelledKeyWithAtualizarXMLCanceladoRewritesTheProtocol) {
  engine.Configuracoes().Geral().AtualizarXMLCancelado = true;
  NotaFiscal& nota = NotaAssinada(1501);
  ResponderCom(RespostaCancelada(nota));
  ASSERT_TRUE(engine.Consultar());
  EXPECT_EQ(nota.cStat(), 101);
  EXPECT_EQ(nota.NFe.procNFe.nProt, "135250000000099");
  EXPECT_NE(nota.XMLOriginal().find("<nProt>135250000000099</nProt>"), std::string::npos);
  EXPECT_NE(nota.XMLOriginal().find("<cStat>101</cStat>"), std::string::npos);
  std::string motivo;
  EXPECT_TRUE(engine.SSL.VerificarAssinatura(nota.XMLOriginal(), motivo, "infNFe")) << motivo;

  // The events come back with the document, saved beside it.
  const std::string& dfe = engine.WebServices().Consulta.RetNFeDFe;
  EXPECT_EQ(dfe.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\"><nfeProc"), 0u);
  EXPECT_NE(dfe.find("</nfeProc></procNFe><procEventoNFe versao=\"1.00\">"), std::string::npos);
  // 25 is the length of "</procEventoNFe></NFeDFe>", so the document must end right after the
  // event.
  EXPECT_EQ(dfe.substr(dfe.size() - 25), "</procEventoNFe></NFeDFe>");
  const auto salvo = std::filesystem::path(nota.CalcularPathArquivo()) / (nota.NumID() + "-NFeDFe.xml");
  EXPECT_EQ(LerArquivo(salvo), dfe);
}

// The answer claims authorization (100) for a digest that differs from the loaded note's, and the
// consultation must refuse it.
TEST_F(Consulta, AuthorizedAnswerWithAnotherDigestIsRefused) {
  NotaFiscal& nota = NotaAssinada(1601);
  std::string resposta = RespostaCancelada(nota);
  // 18 is the length of "<cStat>101</cStat>". find returns the first occurrence, which is the
  // top-level status, not the event's.
  resposta.replace(resposta.find("<cStat>101</cStat>"), 18, "<cStat>100</cStat>");
  // Another letter whatever its case: the digest may be compared ignoring case.
  const char primeira = static_cast<char>(std::toupper(static_cast<unsigned char>(nota.NFe.signature.DigestValue[0])));
  // 8 skips "<digVal>" to its first character. Example: a digest starting with 'a' uppercases to
  // 'A', so 'B' is written and the digest differs in any case.
  resposta.replace(resposta.find("<digVal>") + 8, 1, primeira == 'A' ? "B" : "A");
  ResponderCom(resposta);
  const std::string falha = Falha([&] { engine.Consultar(); });
  EXPECT_EQ(falha, "DigestValue do documento " + nota.NumID() + " não confere.");
}

// With no note loaded and no key given, the consultation fails with this message.
TEST_F(Consulta, NothingToConsult) {
  EXPECT_EQ(Falha([&] { engine.Consultar(); }), "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
}

} // namespace
