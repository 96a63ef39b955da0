// The event batch writer and reader, without a network: Id, author, condition of use, alerts, and
// the batch file name.
#include "engine/core/EDFeException.h"
#include "engine/events/EventoNFe.h"
#include "engine/events/InutNFe.h"
#include "engine/key/ChaveAcesso.h"

#include <gtest/gtest.h>

using namespace pravex;

namespace {

// A key of the test company (CNPJ 12345678000195), series `serie`, number 1234.
std::string Chave(int serie, const std::string& cnpj = "12345678000195") {
  return GerarChaveAcesso(35, cnpj, serie, 55, 12345678, 1, 1234, DateTime::date(2024, 5, 10));
}

ItemEvento Evento(TpEvento tipo, const std::string& chave, int seq = 1) {
  ItemEvento item;
  item.InfEvento.tpEvento = tipo;
  item.InfEvento.chNFe = chave;
  item.InfEvento.nSeqEvento = seq;
  item.InfEvento.dhEvento = {2024, 5, 10, 14, 30, 0};
  item.InfEvento.detEvento.xJust = "Erro de digitacao da NF-e.";
  item.InfEvento.detEvento.nProt = "135240000000001";
  item.InfEvento.detEvento.xCorrecao = "Peso bruto correto: 12,5 kg";
  return item;
}

TEST(EventoNFeWriter, CancellationIdAuthorAndDetail) {
  EventoNFe lote;
  lote.idLote = 42;
  const std::string chave = Chave(1);
  lote.Evento.push_back(Evento(teCancelamento, chave));
  const std::string xml = lote.GerarXML();

  const std::string id = "ID110111" + chave + "01";
  EXPECT_EQ(id.size(), 54u);
  EXPECT_EQ(lote.Evento[0].InfEvento.Id, id);
  EXPECT_TRUE(lote.Alertas().empty());
  EXPECT_NE(xml.find("<idLote>42</idLote><evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                     "<infEvento Id=\"" + id + "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"
                     "<chNFe>" + chave + "</chNFe><dhEvento>2024-05-10T14:30:00-03:00</dhEvento>"
                     "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                     "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
                     "<xJust>Erro de digitacao da NF-e.</xJust></detEvento></infEvento></evento>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(lote.ObterNomeArquivo(), "42-can-eve.xml");
}

// dhEvento is the moment of the event on the clock of the offset it is written with: the
// workstation's own zone (UTC, Manaus) does not move it, nor make it a moment in the future.
TEST(EventoNFeWriter, MomentOfTheEventOnTheClockOfItsOffset) {
  struct Case {
    const char* name;
    int cOrgao;
    ModoDeteccaoTZ mode;
    const char* manual;
    DateTime moment;
    const char* written;
  };
  // 02:35:43 UTC, as the clock of a machine set to UTC gives it, and the same moment in Manaus.
  const DateTime utc{2026, 12, 15, 2, 35, 43, 0, 0};
  const DateTime manaus{2026, 12, 14, 22, 35, 43, 0, -240};
  const Case cases[] = {
      {"SP from a machine set to UTC", 35, tzPorUF, "", utc, "2026-12-14T23:35:43-03:00"},
      {"SP from a machine set to Manaus", 35, tzSistema, "", manaus, "2026-12-14T23:35:43-03:00"},
      {"AM from a machine set to UTC", 13, tzPorUF, "", utc, "2026-12-14T22:35:43-04:00"},
      {"manual offset", 13, tzManual, "-03:00", manaus, "2026-12-14T23:35:43-03:00"},
      {"a wall clock without offset takes the state's", 35, tzPorUF, "", {2024, 5, 10, 14, 30, 0},
       "2024-05-10T14:30:00-03:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventoNFe lote;
    lote.Opcoes.TimeZoneModo = c.mode;
    lote.Opcoes.TimeZoneStr = c.manual;
    lote.Evento.push_back(Evento(teCCe, Chave(1)));
    lote.Evento[0].InfEvento.cOrgao = c.cOrgao;
    lote.Evento[0].InfEvento.dhEvento = c.moment;
    const std::string xml = lote.GerarXML();
    EXPECT_NE(xml.find(std::string("<dhEvento>") + c.written + "</dhEvento>"), std::string::npos) << xml;
    // The event keeps the moment as written, for its printout and its records.
    const DateTime& d = lote.Evento[0].InfEvento.dhEvento;
    if (c.moment.hasOffset()) EXPECT_EQ(d.isoDateTime() + d.offsetText(), c.written);
  }
}

TEST(EventoNFeWriter, CorrectionLetterGetsTheFixedConditionOfUse) {
  EventoNFe lote;
  lote.idLote = 7;
  lote.Evento.push_back(Evento(teCCe, Chave(1), 2));
  lote.Evento[0].InfEvento.detEvento.xCorrecao = "Linha 1|Linha   2  ";
  const std::string xml = lote.GerarXML();
  EXPECT_NE(xml.find("<descEvento>Carta de Correcao</descEvento><xCorrecao>Linha 1|Linha 2</xCorrecao><xCondUso>" +
                     std::string(kCondicaoUsoCCeSemAcentos) + "</xCondUso>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(lote.ObterNomeArquivo(), "7-cce.xml");
  lote.Opcoes.RetirarAcentos = false;
  EXPECT_NE(lote.GerarXML().find(std::string(kCondicaoUsoCCe)), std::string::npos);
}

TEST(EventoNFeWriter, SeriesOfAPersonCarryTheCPF) {
  // Series 910-969 are notes of a person: the key holds the CPF padded to 14 digits.
  EventoNFe lote;
  lote.Evento.push_back(Evento(teCCe, Chave(920, "00052998224725")));
  lote.Evento[0].InfEvento.CNPJ.clear();
  const std::string xml = lote.GerarXML();
  EXPECT_NE(xml.find("<CPF>52998224725</CPF>"), std::string::npos) << xml;
  EXPECT_TRUE(lote.Alertas().empty());
}

TEST(EventoNFeWriter, AlertsForWrongKeyAuthorAndTooManyEvents) {
  EventoNFe lote;
  std::string errada = Chave(1);
  errada.back() = errada.back() == '0' ? '1' : '0';
  lote.Evento.push_back(Evento(teCancelamento, errada));
  lote.Evento[0].InfEvento.CNPJ = "12345678000100";
  lote.GerarXML();
  EXPECT_EQ(lote.Alertas(), (std::vector<std::string>{"Conteúdo inválido", "Chave de NF-e inválida"}));

  lote.Evento.assign(21, Evento(teCCe, Chave(1)));
  lote.GerarXML();
  EXPECT_EQ(lote.Alertas().back(), "Número de ocorrências maior que o máximo permitido - Máximo 20");

  lote.Evento.clear();
  EXPECT_THROW(lote.ObterNomeArquivo(), EDFeException);
}

TEST(InutNFeWriter, IdOfTheRange) {
  struct Caso {
    int cUF;
    std::string documento, id, tag;
  };
  // Mato Grosso (51) lets a producer void with a CPF, padded to 14 digits in the Id.
  const Caso casos[] = {
      {35, "12345678000195", "ID3525" "12345678000195" "55" "001" "000000010" "000000020", "<CNPJ>12345678000195</CNPJ>"},
      {51, "52998224725", "ID5125" "00052998224725" "55" "001" "000000010" "000000020", "<CPF>52998224725</CPF>"},
  };
  for (const Caso& c : casos) {
    InutNFe inut;
    inut.cUF = c.cUF;
    inut.ano = 2025;
    inut.CNPJ = c.documento;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 20;
    inut.xJust = "Numeracao pulada & perdida";
    const std::string xml = inut.GerarXML();
    EXPECT_EQ(inut.Id, c.id);
    EXPECT_NE(xml.find("<ano>25</ano>" + c.tag + "<mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<xJust>Numeracao pulada &amp; perdida</xJust>"), std::string::npos);
  }
}

} // namespace
