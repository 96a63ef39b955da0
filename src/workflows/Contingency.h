#pragma once
// Working while the state's authority is down: telling that it is down, switching the session to the
// state's SVC or to EPEC and back, and the notes issued in EPEC that still have to reach the state.
#include "engine/core/DateTime.h"
#include "workflows/EmissionOutcome.h"
#include "workflows/SessionTypes.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pravex::workflows {

// 108 and 109 (stopped), or 0 (no answer at all): the state's authority cannot take notes now.
bool MeansStateDown(int cStat);

// Why a contingency justification is refused (it goes into xJust, 15 to 256 characters); empty when
// it is accepted.
QString ContingencyReasonRefusal(const QString& justification);

// What the state's own status service said (never SVC's, whatever the form of emission).
struct StateStatus {
  bool Down = false;   // MeansStateDown(cStat)
  int cStat = 0;       // 0 when it did not answer
  std::string xMotivo; // the answer's text, or the failure's when it did not answer
};

// A note issued in EPEC whose XML has not yet been authorized by the state.
struct PendingEpecNote {
  long long ReturnId = 0; // its record in "Xml Saídas" (NFSR_ID)
  long long OrderId = 0;  // NFS_ID
  std::string AccessKey, NoteNumber;
  std::string EpecProtocol; // the registration's protocol (136)
  DateTime Registered;      // when the EPEC was registered, on the issuer's clock
};

class Contingency {
public:
  explicit Contingency(IssuerSession& s) : s_(s) {}

  // The state's own status, asked quietly (no message, no page): for the background check while in
  // contingency and for the window's check after a failed send.
  StateStatus CheckStateStatus();

  // The SVC form of the configured state (teSVCAN or teSVCRS), as the authorities publish it.
  TpEmis SvcFormOfState() const;

  // Switches the session to `form` (teSVCAN, teSVCRS or teDPEC) through the " Forma de Emissão "
  // setting, with the justification (15 to 256 characters, the note's xJust) and the moment the
  // contingency began (the note's dhCont; now when none). A refusal is shown to the operator and
  // leaves the form unchanged: false.
  bool Enter(TpEmis form, const QString& justification, std::optional<DateTime> since = {});
  // Back to normal emission.
  void Leave();
  // The session issues in SVC or EPEC.
  bool InContingency() const;

  // The notes issued in EPEC still waiting for the state, oldest first.
  std::vector<PendingEpecNote> PendingEpecNotes();
  // "EnviarPendentesEPEC": sends each pending note's stored XML to the state (normal emission) and
  // records the answers as any send; one outcome per note, in the order of PendingEpecNotes.
  std::vector<EmissionOutcome> SendPendingEpecNotes();

private:
  IssuerSession& s_;
};

} // namespace pravex::workflows
