/*
 * Sets up and runs composition tests against a private copy of the demo ERP home. SetUp copies the
 * home, opens its database and NFe module, and points the engine at the test certificate, the
 * schemas and a save folder with saving turned off. Compose and ComposeReturn reset the engine's
 * notes and the context, read the header and issuer rows, run a composer, and return note 0.
 * ExpectSignedNoteValid and ExpectPassesTheRules then judge that note. TearDown releases the
 * module before the database and deletes the copy.
 */
#include "CompositionFixture.h"

#include "engine/rules/BusinessRules.h"
#include "engine/rules/ReceiptTime.h"
#include "engine/xml/NFeXmlReader.h"
#include "support/DemoHome.h"
#include "support/SefazSim.h"

namespace pravex::composition::test {
namespace fs = std::filesystem;

void CompositionTest::SetUp() {
  // Numbers the copies within the process, so the first test uses "compose-1", the next
  // "compose-2", and no test shares a folder.
  static int counter = 0;
  home = pravex::test::CopyDemoHome("compose-" + std::to_string(++counter));
  dm = std::make_unique<erp::Dm>(home);
  dm->connect();
  module = std::make_unique<erp::Dm_NFe>(dm->MyDB());

  auto& conf = engine.Configuracoes();
  conf.Geral().setSSLLib(SSLLib::libWinCrypt);
  conf.Certificados().setArquivoPFX(PRAVEX_TEST_PKI_DIR "/empresa.pfx");
  conf.Certificados().setSenha(pravex::test::PfxPassword());
  conf.Arquivos().setPathSalvar((home / "Docs").string());
  conf.Arquivos().setPathSchemas(PRAVEX_SCHEMAS_DIR);
  conf.Arquivos().Salvar = false;
}

void CompositionTest::TearDown() {
  // The module was built from dm->MyDB(), so it is released before the database object.
  module.reset();
  dm.reset();
  std::error_code ec;
  // The error_code overload keeps a failed delete from throwing out of TearDown.
  fs::remove_all(home, ec);
}

void CompositionTest::Exec(const std::string& sql, const erp::Params& params) {
  erp::executeAtomic(dm->MyDB(), sql, params);
}

NFe& CompositionTest::Compose(long long order, const std::string& code, ModeloDF model) {
  // Clearing first leaves the new note at index 0, where Note() looks.
  engine.NotasFiscais().Clear();
  context = CompositionContext{};
  header_ = module->IDNFe(order);
  issuer_ = module->Emitente();
  // The header and issuer rows are held in members; the sources see only the first row of each.
  OrderSources sources{*module, engine, op, context, settings, RowView::First(header_), RowView::First(issuer_),
                       order};
  sources.Now = orderClock;
  engine.Configuracoes().Geral().ModeloDF = model;
  (model == moNFCe ? ComposeOrderNFCe : ComposeOrderNFe)(sources, std::to_string(order), code);
  return Note().NFe;
}

NFe& CompositionTest::ComposeReturn(long long entry) { return ComposeReturn(entry, pravex::test::DemoSaleKey()); }

NFe& CompositionTest::ComposeReturn(long long entry, const std::string& referenceKey) {
  engine.NotasFiscais().Clear();
  context = CompositionContext{};
  header_ = module->IDNFeEntrada(entry);
  issuer_ = module->Emitente();
  ReturnSources sources{*module, engine, op, context, settings, RowView::First(header_), RowView::First(issuer_),
                        entry};
  // Issued now: the authority's rules judge the emission date against the moment of receipt.
  sources.Now = &DateTime::nowLocal;
  sources.ReferenceKey = referenceKey;
  ComposeReturnNFe(sources);
  return Note().NFe;
}

void CompositionTest::ExpectSignedNoteValid() {
  ASSERT_TRUE(context.CompositionFailed.empty()) << LastMessage();
  Note().Assinar();
  ASSERT_FALSE(Note().XMLAssinado().empty());
  EXPECT_TRUE(Note().Validar()) << Note().ErroValidacao;
}

void CompositionTest::ExpectPassesTheRules() {
  // Judged on the XML as the authority receives it, sent now.
  const std::string& xml = Note().XMLOriginal();
  NFe sent;
  NFeXmlReader(sent).LerXml(xml);
  const std::size_t at = xml.find("<dhEmi>");
  // Takes the 25 characters after the 7-character tag, which is the length of a timestamp with
  // offset such as YYYY-MM-DDThh:mm:ss-03:00; without the tag the offset text is empty.
  const std::string dhEmi = at == std::string::npos ? std::string() : xml.substr(at + 7, 25);
  for (const rules::BrokenRule& broken : rules::BrokenRules(sent, rules::AtOffsetOf(dhEmi))) {
    std::string values;
    // Each broken rule is reported as its status, its reason and " name=value" pairs.
    for (const auto& [name, value] : broken.values) values += " " + name + "=" + value;
    ADD_FAILURE() << broken.cStat << " " << broken.xMotivo << values;
  }
}

std::string CompositionTest::LastMessage() const {
  const QStringList texts = op.texts();
  // Gives an empty string when the operator has no texts.
  return texts.isEmpty() ? std::string() : texts.back().toStdString();
}

} // namespace pravex::composition::test
