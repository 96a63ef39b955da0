// The SVC of each state as the program knows it, against the table the authorities publish, and
// what SVC refuses.
#include "engine/webservices/ContingenciaSVC.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pravex::webservices {
namespace {

// Takes state and authority as the first two whitespace-separated fields of each data line,
// skipping blanks, # comments and the header. The place of each state's SVC form must equal the
// listed authority, exactly 27 states must be read, and an unknown code gets teNormal.
TEST(ContingenciaSVC, EveryStateHasThePublishedContingencyAuthority) {
  std::ifstream tsv(PRAVEX_SOURCE_DIR "/data/sefaz-contingency.tsv");
  ASSERT_TRUE(tsv) << "data/sefaz-contingency.tsv";
  std::string line;
  int states = 0;
  while (std::getline(tsv, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("state\t")) continue;
    std::istringstream fields(line);
    std::string uf, authority;
    fields >> uf >> authority;
    SCOPED_TRACE(uf);
    EXPECT_EQ(LugarContingencia(FormaSVCdaUF(uf)), authority);
    ++states;
  }
  EXPECT_EQ(states, 27);
  EXPECT_EQ(FormaSVCdaUF("EX"), teNormal);
}

// RecusaForaDaSVC returns an empty string when the operation is allowed. Under SVC-AN or SVC-RS
// only cancellation passes, and a refusal must name the contingency place; normal and DPEC
// emission refuse nothing here.
TEST(ContingenciaSVC, OnlyTheCancellationPassesUnderSvc) {
  struct Case {
    TpEmis forma;
    const char* operacao;
    bool recusada;
  };
  const Case cases[] = {
      {teSVCAN, "A Carta de Correção", true},   {teSVCRS, "A Inutilização de numeração", true},
      {teSVCRS, "Cancelamento", false},         {teNormal, "A Carta de Correção", false},
      {teDPEC, "A Carta de Correção", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operacao);
    const std::string recusa = RecusaForaDaSVC(c.forma, c.operacao);
    EXPECT_EQ(!recusa.empty(), c.recusada) << recusa;
    if (c.recusada) EXPECT_NE(recusa.find(std::string(LugarContingencia(c.forma))), std::string::npos);
  }
}

} // namespace
} // namespace pravex::webservices
