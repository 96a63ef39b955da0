/*
 * Converts between the engine's DateTime and the fixed "dd/mm/yyyy" and "hh:nn:ss" texts the
 * return values are kept in, then turns those texts back into erp::Value for the database. Any
 * text that does not parse becomes std::monostate, which is stored as a null.
 */
#include "workflows/RecordTexts.h"

#include <QString>

#include <cstdio>

namespace pravex::workflows {

std::string DateText(const DateTime& d) {
  if (d.isNull()) return {};
  char text[16];
  // Day 5 and month 3 give "05/03", followed by the year padded to four digits.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
  return text;
}

std::string TimeText(const DateTime& d) {
  if (d.isNull()) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", d.hour, d.minute, d.second);
  return text;
}

erp::Value DateValue(const std::string& ddmmyyyy) {
  int day = 0, month = 0, year = 0;
  // All three fields must be read: "05/03" yields 2 and gives a null. The %2d and %4d widths cap
  // how many digits each field takes.
  if (std::sscanf(ddmmyyyy.c_str(), "%2d/%2d/%4d", &day, &month, &year) != 3) return std::monostate{};
  return DateTime::date(year, month, day);
}

erp::Value TimeValue(const std::string& hhnnss) {
  int hour = 0, minute = 0, second = 0;
  if (std::sscanf(hhnnss.c_str(), "%2d:%2d:%2d", &hour, &minute, &second) != 3) return std::monostate{};
  // The time is placed on the fixed day the code uses as day zero, so only the hour, minute and
  // second carry meaning.
  return DateTime{1899, 12, 30, hour, minute, second};
}

erp::Value IntegerValue(const std::string& text) {
  bool ok = false;
  // Surrounding blanks are trimmed, so " 42 " gives 42, while "4a" fails and gives a null.
  const long long value = QString::fromStdString(text).trimmed().toLongLong(&ok);
  return ok ? erp::Value(value) : erp::Value(std::monostate{});
}

std::string ZeroPadded(long long value, int digits) {
  char text[32];
  // The width comes from `digits`: 7 with 3 digits gives "007". A longer value is never cut, so
  // 1234 with 3 digits stays "1234".
  std::snprintf(text, sizeof text, "%0*lld", digits, value);
  return text;
}

std::string Truncated(const std::string& text, int length) {
  // QString counts UTF-16 characters rather than bytes, so "Ç" counts as one character and a cut
  // never splits its bytes.
  return QString::fromStdString(text).left(length).toStdString();
}

std::string EnvironmentText(TpAmb tpAmb) { return tpAmb == taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO"; }

std::string DirectionText(TpNF tpNF) { return tpNF == tnSaida ? "SAÍDA" : "ENTRADA"; }

std::string PurposeText(FinNFe finNFe) {
  switch (finNFe) {
  case fnNormal: return "NORMAL / OUTRAS";
  case fnComplementar: return "COMPLEMENTAR";
  case fnAjuste: return "AJUSTE";
  // Every value not listed above, unknown ones included, is labelled as a return.
  default: return "DEVOLUÇÃO";
  }
}

} // namespace pravex::workflows
