#pragma once
// The program's base folder: $PRAVEXNFE_HOME when set, else the folder of the running executable.
#include <string>

namespace pravex {

std::string PastaPrograma();

} // namespace pravex
