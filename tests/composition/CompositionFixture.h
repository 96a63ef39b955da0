#pragma once
// A composition against the demo ERP database: every test gets its own copy of a demo database
// made once per run, may change rows through bound parameters, composes one order into a
// configured engine and can sign and validate the result against the official schemas.
#include "composition/ComposeOrderNFCe.h"
#include "engine/NFeEngine.h"
#include "composition/ComposeOrderNFe.h"
#include "composition/ComposeReturnNFe.h"
#include "erp/Dm.h"
#include "erp/Sql.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pravex::composition::test {

class CompositionTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // One statement with bound parameters.
  void Exec(const std::string& sql, const erp::Params& params = {});
  // Composes the order with the given random code as a note of `model`; the note is the
  // collection's only one.
  NFe& Compose(long long order, const std::string& code = "12345670", ModeloDF model = moNFe);
  // Composes the issuer's note of entry for an entry of the ERP, referring to the note of
  // `referenceKey` (none when empty).
  NFe& ComposeReturn(long long entry, const std::string& referenceKey);
  NFe& ComposeReturn(long long entry);
  NotaFiscal& Note() { return engine.NotasFiscais()[0]; }
  // Signs the composed note with the test company's certificate and validates it.
  void ExpectSignedNoteValid();
  // After signing: the note as sent breaks none of the authority's business rules.
  void ExpectPassesTheRules();
  std::string LastMessage() const;

  std::filesystem::path home;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> module;
  NFeEngine engine;
  ScriptedOperator op;
  CompositionContext context;
  IssuerChoices settings;
  // The clock orders are composed with: a fixed wall clock unless a test gives an instant.
  std::function<DateTime()> orderClock = [] { return DateTime{2026, 1, 20, 10, 30, 0}; };

private:
  erp::Rows header_, issuer_;
};

} // namespace pravex::composition::test
