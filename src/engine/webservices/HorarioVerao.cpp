#include "engine/webservices/HorarioVerao.h"

#include <algorithm>
#include <iterator>

namespace pravex::webservices {
namespace {

// MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS, DF.
constexpr int kUFsComVerao[] = {51, 50, 52, 31, 32, 33, 35, 41, 42, 43, 53};

struct Periodo {
  DateTime inicio, fim;  // from 00:00 of the first day up to 00:00 of the last (clocks went back at midnight)
};
// Seasons decreed since 2008: third Sunday of October to third Sunday of February, moved around
// carnival (2012, 2015) and, for the last season, started on the first Sunday of November.
constexpr Periodo kPeriodos[] = {
    {{2008, 10, 19}, {2009, 2, 15}}, {{2009, 10, 18}, {2010, 2, 21}}, {{2010, 10, 17}, {2011, 2, 20}},
    {{2011, 10, 16}, {2012, 2, 26}}, {{2012, 10, 21}, {2013, 2, 17}}, {{2013, 10, 20}, {2014, 2, 16}},
    {{2014, 10, 19}, {2015, 2, 22}}, {{2015, 10, 18}, {2016, 2, 21}}, {{2016, 10, 16}, {2017, 2, 19}},
    {{2017, 10, 15}, {2018, 2, 18}}, {{2018, 11, 4}, {2019, 2, 17}}};

} // namespace

bool EmHorarioDeVerao(int cUF, const DateTime& quando) {
  if (std::find(std::begin(kUFsComVerao), std::end(kUFsComVerao), cUF) == std::end(kUFsComVerao)) return false;
  return std::any_of(std::begin(kPeriodos), std::end(kPeriodos),
                     [&](const Periodo& p) { return quando >= p.inicio && quando < p.fim; });
}

} // namespace pravex::webservices
