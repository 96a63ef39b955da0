#pragma once
// The contingency data block of a document, read from its model (engine and DANFE alike).
#include "engine/model/NFeModel.h"

#include <string>

namespace pravex {

std::string GerarChaveContingencia(const NFe& nfe);

} // namespace pravex
