#pragma once
// One issuer at work, with no window: the NF-e engine, the DANFE report components, the ERP's data
// module, the typed issuer settings and what a workflow leaves for the next one. The workflows run
// on it; the desktop window, the command line, the tests and the benchmarks are faces over it.
#include "engine/NFeEngine.h"
#include "erp/DmNFe.h"
#include "operator/Operator.h"
#include "session/DanfeReports.h"
#include "session/EngineDanfe.h"
#include "session/ErpSource.h"
#include "session/IssuerSettings.h"
#include "session/IssuerSettingsStore.h"
#include "session/SessionView.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace pravex::session {

// The note a workflow last generated or sent, and the monthly folder it was stored in.
struct LastNote {
  std::string AccessKey;
  int FolderYear = 0, FolderMonth = 0;
};

class IssuerSession {
public:
  struct Context {
    QString baseFolder;    // without a trailing separator
    QString settingsFile;  // the INI file
    ErpSource* erp = nullptr;
    Operator* op = nullptr;
    // The workflows' clock; the system's when empty.
    std::function<DateTime()> now;
    // The default printer's name; none when empty.
    std::function<QString()> defaultPrinter;
  };

  explicit IssuerSession(Context context);
  IssuerSession(const IssuerSession&) = delete;
  IssuerSession& operator=(const IssuerSession&) = delete;

  static inline const QString AppVersion = QStringLiteral("V.26.01.29");

  // --- what the session owns ---
  NFeEngine& Engine() { return NFeEngine1; }
  DanfeReports Reports;
  // The engine's printing component over Reports.
  EngineDanfe Danfe{Reports};
  LastNote Last;
  // The last signature check of a loaded note: "Assinatura Válida", "Erro: " and the engine's
  // text, or empty before the first check of the run.
  std::string SignatureResult;

  // --- what it reaches ---
  erp::Dm_NFe& Dm() { return ctx_.erp->DataModule(); }
  ErpSource& Erp() { return *ctx_.erp; }
  Operator& Op() { return *ctx_.op; }
  // The view of the workflows' effects; none (a view that does nothing) until one is set.
  SessionView& View() { return *view_; }
  void SetView(SessionView* view) { view_ = view ? view : &noView_; }
  // The program's folder (the base folder), without a trailing separator.
  std::string ExecutableFolder() const { return ctx_.baseFolder.toStdString(); }
  const QString& BaseFolder() const { return ctx_.baseFolder; }
  const QString& SettingsFile() const { return ctx_.settingsFile; }
  // The instant on the issuer's state's clock (as OnIssuerClock), so that whatever the session
  // records or shows of one note reads in one zone, whatever the computer's zone.
  DateTime Now() const { return OnIssuerClock(ctx_.now ? ctx_.now() : DateTime::nowLocal()); }
  // An instant (a date-time with its offset) on the clock of the configured state; a wall clock
  // without offset stays as it is.
  DateTime OnIssuerClock(const DateTime& instant) const;

  // --- the issuer settings ---
  IssuerSettings& Settings() { return settings_; }
  const IssuerSettings& Settings() const { return settings_; }
  ModeloDF Model() const { return settings_.Modelo; }
  // The homologation environment is open only to the run that gave an access code.
  bool Logado() const { return logado_; }

  // Reads the settings file and the ERP's configuration and applies them to the engine and the
  // reports: certificate, saving, model, layout version, QR code, state, environment, proxy,
  // DANFE and receipt options, folders.
  void LoadIssuerSettings();
  // Writes the settings to the file (never a password).
  void SaveIssuerSettings();
  // "Salvar Configurações": saves, reads back and applies the model; the CSC check of the NFC-e
  // ends in a silent abort after its message.
  void SalvarConfiguracoes();
  // The model's engine, report and folder settings.
  void ConfNFe();
  void ConfNFCe();
  // Issues notes of `model` from now on: its engine, report and folder settings and, for the
  // NFC-e, the QR-code version and the CSC of the settings.
  void UseModel(ModeloDF model);
  // Sets the engine's folders (and the reports' PDF folders) for the current model.
  void Paths();

  // " Emissão ": the form of emission chosen; contingency forms ask for the reason. Returns the
  // form in effect (normal when the reason was refused, or off line outside NFC-e).
  TpEmis EscolherFormaEmissao(TpEmis form);
  // " VERSÃO - …": the engine's layout version.
  void EscolherVersaoDF(std::optional<VersaoDF> versao);
  // " Orientação do DANFE ": the NF-e DANFE's orientation (the NFC-e receipt has one).
  void EscolherOrientacaoDANFE(TpImp orientacao);
  // " Ambiente de Destino ": homologation asks for one of the access codes (none when the prompt
  // was cancelled). Returns the environment in effect, also given to the engine.
  // With AskBeforeProduction, leaving homologation for production is confirmed first (a "Não"
  // keeps homologation) and counts as the run's confirmation of production.
  TpAmb EscolherAmbiente(TpAmb ambiente, const std::function<std::optional<QString>()>& askAccessCode);
  // Production sends carry fiscal weight: a face with an operator sets this, and the operator
  // confirms production once per run, before the first send and on the switch to it.
  bool AskBeforeProduction = false;
  // Before a send to the authority: in production and not yet confirmed in this run, asks; a
  // "Não" ends the workflow silently before it takes a number or sends anything.
  void ConfirmarEnvioProducao();
  // The default printer of both reports.
  void ImpressoraPadrao();

  // --- the report components ---
  // Makes the NF-e DANFE (DANFeReport1) the engine's printing component, with that orientation.
  void UseDANFeReport(TpImp orientation);
  // Makes the NFC-e receipt (DANFCeReport1) the engine's printing component.
  void UseDANFCeReport(TpImp type, bool consumerCopy);

private:
  void FixedEngineSettings();
  void ApplyEnvironment();

  Context ctx_;
  NFeEngine NFeEngine1;
  IssuerSettingsStore store_;
  IssuerSettings settings_;
  SessionView noView_;
  SessionView* view_ = &noView_;
  bool logado_ = false;
  bool producaoConfirmada_ = false;
  QString lastTipoEmissao_;
};

} // namespace pravex::session
