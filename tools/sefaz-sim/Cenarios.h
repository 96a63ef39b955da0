#pragma once
// Scenarios chosen on the command line (--scenario NAME or NAME=VALUE): how the stand-in misbehaves.
#include <map>
#include <string>

namespace pravex::sim {

class Cenarios {
public:
  // "status-108", "status-109", "delay=MS", "http500", "malformed", "no-result", "tmed=S";
  // authorization: "async-105=N" (N answers 105 before 104), "sync-103" (a synchronous batch only
  // received), "deny[=nNF]" (302 for that number, or for every one), "wrong-digval",
  // "lost-answer[=N]" (the first batch is processed and its answer cut short, and so are the N - 1
  // answers after it; N is 1 by default); events: "cancel-late" (a cancellation after the deadline, 155);
  // "csc=ID:CSC" the issuer's NFC-e security code as the authority registered it (without it the
  // hash of the QR code of versions 1 and 2 is not checked).
  // "fora=UF": that state's authority is down (status 109, every other service closes the connection
  // without an answer) and its SVC is on; "svc=UF": the state's SVC is on with the state up. Outside
  // those, SVC refuses the state's notes (114).
  void Adicionar(const std::string& cenario);
  bool Tem(const std::string& nome) const { return valores_.count(nome) != 0; }
  int Inteiro(const std::string& nome, int padrao) const;
  std::string Texto(const std::string& nome) const;

private:
  std::map<std::string, std::string> valores_;
};

} // namespace pravex::sim
