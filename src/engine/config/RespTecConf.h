#pragma once
// The technical responsible's CSRT, handed to the XML writer.
#include <string>

namespace pravex {

struct RespTecConf {
  int IdCSRT = 0;
  std::string CSRT;  // a secret of the software house: never logged
};

} // namespace pravex
