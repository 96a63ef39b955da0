#include "engine/core/HorarioVerao.h"

#include <algorithm>
#include <iterator>

namespace pravex {
namespace {

// MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS, DF.
constexpr int kUFsComVerao[] = {51, 50, 52, 31, 32, 33, 35, 41, 42, 43, 53};

struct Periodo {
  DateTime inicio, fim;  // from 00:00 of the first day up to 00:00 of the last (clocks went back at midnight)
};
// The seasons as decreed, from 2000/2001 to the last one, 2018/2019.
constexpr Periodo kPeriodos[] = {
    {{2000, 10, 8}, {2001, 2, 18}},  {{2001, 10, 14}, {2002, 2, 17}}, {{2002, 11, 3}, {2003, 2, 16}},
    {{2003, 10, 19}, {2004, 2, 15}}, {{2004, 11, 2}, {2005, 2, 20}},  {{2005, 10, 16}, {2006, 2, 19}},
    {{2006, 11, 5}, {2007, 2, 25}},  {{2007, 10, 14}, {2008, 2, 17}}, {{2008, 10, 19}, {2009, 2, 15}},
    {{2009, 10, 18}, {2010, 2, 21}}, {{2010, 10, 17}, {2011, 2, 20}}, {{2011, 10, 16}, {2012, 2, 26}},
    {{2012, 10, 21}, {2013, 2, 17}}, {{2013, 10, 20}, {2014, 2, 16}}, {{2014, 10, 19}, {2015, 2, 22}},
    {{2015, 10, 18}, {2016, 2, 21}}, {{2016, 10, 16}, {2017, 2, 19}}, {{2017, 10, 15}, {2018, 2, 18}},
    {{2018, 11, 4}, {2019, 2, 17}}};

} // namespace

bool EmHorarioDeVerao(int cUF, const DateTime& quando) {
  if (cUF == 0 || cUF == 90 || cUF == 91) cUF = 53;
  if (std::find(std::begin(kUFsComVerao), std::end(kUFsComVerao), cUF) == std::end(kUFsComVerao)) return false;
  const DateTime dia = DateTime::date(quando.year, quando.month, quando.day);
  return std::any_of(std::begin(kPeriodos), std::end(kPeriodos),
                     [&](const Periodo& p) { return dia >= p.inicio && dia < p.fim; });
}

} // namespace pravex
