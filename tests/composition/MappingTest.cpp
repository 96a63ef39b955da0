// The composers' fixed tables: card brands, PIS/COFINS situations, payment forms.
#include "composition/CardBrand.h"
#include "composition/PaymentKinds.h"
#include "composition/PisCofinsCst.h"
#include "composition/TextConversions.h"

#include <gtest/gtest.h>

namespace pravex::composition {
namespace {

// Every name in the table maps to its own brand. Matching is exact and case-sensitive, so
// "Mastercard", "MASTER CARD", an empty name or an unknown name all give bcVisa.
TEST(CardBrandFromName, EveryNameOfTheTableAndUnknownNamesGiveVisa) {
  const std::pair<const char*, BandeiraCartao> cases[] = {
      {"VISA", bcVisa}, {"MASTERCARD", bcMasterCard}, {"AMERICAN EXPRESS", bcAmericanExpress},
      {"SOROCRED", bcSorocred}, {"DINERS CLUB", bcDinersClub}, {"ELO", bcElo}, {"HIPERCARD", bcHipercard},
      {"AURA", bcAura}, {"CABAL", bcCabal}, {"ALELO", bcAlelo}, {"BANES CARD", bcBanesCard},
      {"CALCARD", bcCalCard}, {"CREDZ", bcCredz}, {"DISCOVER", bcDiscover}, {"GOODCARD", bcGoodCard},
      {"GREENCARD", bcGreenCard}, {"HIPER", bcHiper}, {"JCB", bcJcB}, {"MAIS", bcMais}, {"MAXVAN", bcMaxVan},
      {"POLICARD", bcPolicard}, {"REDECOMPRAS", bcRedeCompras}, {"SODEXO", bcSodexo}, {"VALECARD", bcValeCard},
      {"VEROCHEQUE", bcVerocheque}, {"VR", bcVR}, {"TICKET", bcTicket}, {"OUTROS", bcOutros},
      // compared exactly: other spellings fall back to Visa
      {"Mastercard", bcVisa}, {"MASTER CARD", bcVisa}, {"", bcVisa}, {"NUBANK", bcVisa}};
  for (const auto& [name, brand] : cases) EXPECT_EQ(CardBrandFromName(name), brand) << name;
}

// Only the twelve listed two-digit codes keep their number. Unlisted codes such as "50", a missing
// leading zero ("1"), an extra one ("051") and empty text all become pis01.
TEST(PisCofinsCstFromText, KnownSituationsKeepTheirNumberOthersBecome01) {
  const std::pair<const char*, CSTPis> cases[] = {
      {"01", pis01}, {"04", pis04}, {"09", pis09}, {"49", pis49}, {"51", pis51}, {"55", pis55},
      {"60", pis60}, {"67", pis67}, {"70", pis70}, {"75", pis75}, {"98", pis98}, {"99", pis99},
      {"50", pis01}, {"56", pis01}, {"10", pis01}, {"1", pis01}, {"", pis01}, {"051", pis01}};
  for (const auto& [text, situation] : cases) EXPECT_EQ(PisCofinsCstFromText(text), situation) << text;
  // CofinsCst turns a PIS situation into the COFINS situation with the same number.
  EXPECT_EQ(CofinsCst(pis51), cof51);
  EXPECT_EQ(CofinsCst(pis99), cof99);
}

TEST(PaymentForms, TitleAndOrderColumnsDifferOnlyForBillingAndCard) {
  // Kind 3 is a trade bill on the title column but fpOutro on the order column. Kind 5 has no form
  // on the title column but is fpOutro on the order column.
  EXPECT_EQ(TitlePaymentForm(3), fpDuplicataMercantil);
  EXPECT_EQ(OrderPaymentForm(3), fpOutro);
  EXPECT_EQ(TitlePaymentForm(5), std::nullopt);
  EXPECT_EQ(OrderPaymentForm(5), fpOutro);
  // For every other listed kind, both columns give the same form.
  for (long long kind : {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 28, 29})
    EXPECT_EQ(TitlePaymentForm(kind), OrderPaymentForm(kind)) << kind;
  EXPECT_EQ(OrderPaymentForm(10), fpDinheiro);
  EXPECT_EQ(OrderPaymentForm(25), fpPagamentoInstantaneo);
  EXPECT_EQ(OrderPaymentForm(29), fpFalhaHardware);
  // These kinds have no form on the order column.
  for (long long kind : {0, 21, 22, 23, 30}) EXPECT_EQ(OrderPaymentForm(kind), std::nullopt) << kind;
}

// For NFC-e, kinds 1, 2, 3, 5 and 9 pay cash on the order column. Kind 6 is cash on the title
// column but cheque on the order column. Kinds 14 and 26 keep their forms, and 22 has none on
// either column.
TEST(PaymentForms, ConsumerInvoiceColumnsPayCashWhereTheNFeHasOtherForms) {
  const struct {
    long long kind;
    std::optional<FormaPagamento> title, order;
  } cases[] = {{1, fpDinheiro, fpDinheiro},
               {2, fpDinheiro, fpDinheiro},
               {3, fpDuplicataMercantil, fpDinheiro},
               {5, std::nullopt, fpDinheiro},
               {6, fpDinheiro, fpCheque},
               {9, fpDinheiro, fpDinheiro},
               {14, fpPagamentoInstantaneoEstatico, fpPagamentoInstantaneoEstatico},
               {26, fpCreditoLoja, fpCreditoLoja},
               {22, std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(TitlePaymentForm(c.kind, moNFCe), c.title) << c.kind;
    EXPECT_EQ(OrderPaymentForm(c.kind, moNFCe), c.order) << c.kind;
  }
}

TEST(TextConversions, IntegersMoneyAndCharacters) {
  // StrToInt needs the whole text to be digits with an optional leading minus. Empty text, an
  // inner minus, letters or surrounding spaces throw ConversionError.
  EXPECT_EQ(StrToInt("44100000"), 44100000);
  EXPECT_EQ(StrToInt("-7"), -7);
  for (const char* bad : {"", "4410-000", "12a", " 1", "1 "}) EXPECT_THROW(StrToInt(bad), ConversionError) << bad;
  // Money uses two decimals and a decimal comma, and 0.005 rounds up to 0,01; MoneyText writes a
  // whole 15 with no decimals.
  EXPECT_EQ(FormatMoney(Decimal::parse("65.6")), "65,60");
  EXPECT_EQ(FormatMoney(Decimal::parse("0.005")), "0,01");
  EXPECT_EQ(MoneyText(Decimal(15)), "15");
  // Counts are in characters, not bytes, so the accented letters are kept whole.
  EXPECT_EQ(LeftChars("ÇÃOabc", 3), "ÇÃO");
  EXPECT_EQ(CharCount("ÇÃO"), 3u);
}

} // namespace
} // namespace pravex::composition
