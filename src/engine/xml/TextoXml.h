#pragma once
// Text cleaning of free texts before they go into the XML, the text of an element as written, and
// the UTC offsets of Brazil.
#include "engine/core/DateTime.h"

#include <string>
#include <string_view>

namespace pravex {

// Accented Latin letters to their base letter; what is then not printable ASCII becomes a blank
// (backspace, LF and CR are kept).
std::string RetirarAcentos(std::string_view utf8);
// Without the blanks and control characters at either end.
inline std::string Aparar(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}
// Text content for XML: &, < and > as entities.
std::string EscaparTextoXml(std::string_view text);

// The text of the first element `tag` as it is written in `xml`, read without a parse (dhEmi keeps
// its UTC offset); empty when there is none.
std::string TextoDoElemento(std::string_view xml, const std::string& tag);

// Every double blank becomes one blank.
std::string RetirarEspacos(std::string_view text);
// CR LF and lone CR become LF; LF becomes `quebra` unless `quebra` is LF itself.
std::string TrocarQuebraLinha(std::string_view text, std::string_view quebra);

enum ModoDeteccaoTZ { tzSistema, tzPorUF, tzManual };

// "-03:00" style offset of a local date-time in a state (abbreviation; empty counts as DF), with the
// historical Brazilian summer time up to the 2018/2019 season.
std::string FusoHorarioPorUF(const std::string& uf, const DateTime& quando);
// The computer's own offset at that local time.
std::string FusoHorarioSistema(const DateTime& quando);
// The offset the mode gives a date-time of the state that carries none (the manual text as it is).
std::string FusoHorario(ModoDeteccaoTZ modo, const std::string& manual, const std::string& uf, const DateTime& quando);

// The instant on the state's clock (its offset at that instant, old summer time included), carrying
// that offset; a date-time without offset is not an instant and comes back as it is.
DateTime NoFusoDaUF(const std::string& uf, const DateTime& instante);
// The instant on the clock the mode gives the state's new date-times, carrying that offset. A manual
// text that is no offset leaves the wall clock without one, to be written with that text.
DateTime NoFuso(ModoDeteccaoTZ modo, const std::string& manual, const std::string& uf, const DateTime& instante);

} // namespace pravex
