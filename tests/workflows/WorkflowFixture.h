#pragma once
// An issuer session over its own copy of the demo base folder — no window: demo ERP database
// embedded, the test company certificate in a private store, homologation unlocked, the DANFE
// printed into PDF files, and a tax-authority stand-in of the test's own scenarios behind a
// generated service table. The lists are read with their own queries.
#include "RecordingView.h"
#include "erp/Dm.h"
#include "erp/DmNFe.h"
#include "erp/Sql.h"
#include "erp/lists/ListRow.h"
#include "session/DataModuleSource.h"
#include "session/IssuerSession.h"
#include "support/ScriptedOperator.h"
#include "support/SefazSim.h"
#include "workflows/Consultations.h"
#include "workflows/DiagnosticXml.h"
#include "workflows/Emission.h"
#include "workflows/Printing.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pravex::workflows::test {

class WorkflowTest : public ::testing::Test {
protected:
  // The stand-in's scenarios and extra settings-file lines; called by SetUp with none.
  void Start(const std::vector<std::string>& scenarios = {}, const std::string& settings = {});
  // A new session on the same folder and database (it reads the service table afresh).
  void OpenSession();
  // The workflows and the session gone; the database and the stand-in stay.
  void CloseSession();
  void TearDown() override;

  session::IssuerSession& S() { return *session; }
  Emission& Emissao() { return *emission; }
  Consultations& Consultas() { return *consultations; }
  DiagnosticXml& Diagnostico() { return *diagnostic; }
  Printing& Impressao() { return *printing; }

  // Selects the row of a list whose field holds the value (fails the test when none does).
  void Select(List list, const char* field, long long value);
  void Select(List list, const char* field, const std::string& value);
  // No row selected in a list.
  void Unselect(List list) { selected.erase(list); }
  // The selected row of a list.
  SelectedRow Selected(List list) const;
  // Whether the list, read afresh, shows a row whose field holds the value.
  bool Listed(List list, const char* field, const QVariant& value);

  erp::Rows Query(const std::string& sql, const erp::Params& params = {});
  void Exec(const std::string& sql, const erp::Params& params = {});
  erp::Row Order(long long id);
  erp::Rows ReturnRecords(long long orderId);
  std::string Home() const { return home.string(); }
  // Sends the order's note (the stand-in authorizes it) and returns its key; the operator's record
  // starts afresh.
  std::string Authorize(long long orderId);
  std::string LastMessage() const;

  std::filesystem::path home;
  ScriptedOperator op;
  RecordingView view;
  std::unique_ptr<pravex::test::SefazSim> sim;
  std::unique_ptr<erp::Dm> dm;
  std::unique_ptr<erp::Dm_NFe> dmNFe;
  std::unique_ptr<session::DataModuleSource> erp;
  std::unique_ptr<session::IssuerSession> session;
  std::unique_ptr<Emission> emission;
  std::unique_ptr<Consultations> consultations;
  std::unique_ptr<DiagnosticXml> diagnostic;
  std::unique_ptr<Printing> printing;
  std::map<List, ListRow> selected;
};

// A session whose demo order 1001 has its note authorized, selected on "NF-e's de Saídas".
class AuthorizedNoteTest : public WorkflowTest {
protected:
  void SetUp() override;
  // The note's return record, read afresh.
  erp::Row Record() { return ReturnRecords(1001).front(); }

  std::string key;
  long long returnId = 0;
};

std::string ReadFile(const std::string& path);
// The monthly sub-folder of this month under a note folder.
std::string ThisMonth(const std::string& folder);
// Empty when the file is valid against the official schema, else the failures.
std::string SchemaErrors(const std::string& xmlFile, const std::string& schemaFile);
// True when xmlsec1, a verifier of its own, accepts the note's signature up to the test CA.
bool SignatureVerifies(const std::string& xmlFile);
// The text of a PDF, read back with poppler, without white space.
std::string PdfText(const std::string& pdf);

} // namespace pravex::workflows::test
