#pragma once
// What an event's send step leaves for its record step and for the event printing: the
// cancellation's fields and the correction letter's.
#include <string>

namespace pravex::workflows {

inline constexpr const char* kCancelWithXml = "Cancelamento NFe com XML";
inline constexpr const char* kCancelByKey = "Cancelamento NFe pela CHAVE";

struct PendingEventResult {
  // --- cancellation ---
  std::string Kind; // kCancelWithXml or kCancelByKey
  std::string AccessKey;
  std::string EventDate, EventTime;
  std::string EventProtocol;
  std::string Justification;
  int StatusCode = 0;
  std::string StatusReason;
  // by key only
  std::string NoteNumber, Series, EnvironmentCode, AuthorizationProtocol, LotId;
  long long OrderNumber = 0;

  // --- correction letter ---
  int CorrectionStatusCode = 0; // 0: no letter pending
  std::string CorrectionReason, CorrectionProtocol, CorrectionText, CorrectionDate, CorrectionTime;
  int CorrectionSequence = 0;
};

} // namespace pravex::workflows
