#pragma once
// The settings page over the session's issuer settings: shows them, reads the operator's changes
// back into them, and runs the page's handlers (form of emission, layout version, DANFE
// orientation, mode, environment guard, certificate picker, "Salvar Configurações").
#ifndef Q_MOC_RUN
#include "session/IssuerSession.h"
#endif

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pravex::shell {

class F_PravexNFe;

class IssuerSettingsView : public QObject {
  Q_OBJECT
public:
  // `askAccessCode` is the access-code prompt; TF_Senha when empty.
  IssuerSettingsView(F_PravexNFe& window, std::function<std::optional<QString>()> askAccessCode);

  // Loads the settings into the session and shows them, with the model's face.
  void LoadIssuerSettings();
  // Writes the page's values to the settings file.
  void SaveIssuerSettings();
  // The session's settings on the page.
  void ShowSettings();
  // The page's values into the session's settings.
  void ReadSettings();
  // The users of the ERP in " Usuário ", after "0 - TODOS"; none chosen.
  void FillUsuarios();

  // --- the page's handlers ---
  void CBForEmisSelect(int item);
  void cbVersaoDFSelect();
  void RGTipoDanfeClick();
  void RGTipoEmisClick();
  void RGTipoAmbClick();
  void SpeedButton1Click();
  // The file chooser of the PKCS#11 module.
  void sbtnModuloPKCS11Click();
  void btnSalvarConfig_EngineClick();

  // The password of a PFX being imported, read without echo; a password box when empty.
  std::function<std::optional<QString>()> askPfxPassword;

private:
  void Connect();
  // Runs a handler on the page's values, then shows what it left; the page's own changes while
  // it is shown start no handler.
  void Handle(const std::function<void()>& handler);
  std::optional<QString> AskPfxPassword();

  F_PravexNFe& w_;
  session::IssuerSession& s_;
  std::function<std::optional<QString>()> askAccessCode_;
  bool showing_ = false;
};

} // namespace pravex::shell
