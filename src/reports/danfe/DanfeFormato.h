#pragma once
// How the DANFE writes numbers, documents, dates and keys.
#include "engine/core/DateTime.h"
#include "engine/core/Decimal.h"

#include <QString>
#include <string>

namespace pravex::reports {

// "1.234,56": thousands grouped with ".", `casas` decimals after ",".
QString formatarValor(Decimal v, int casas = 2);
// Percent rates and quantities use the same grouping.
inline QString formatarQuantidade(Decimal v, int casas) { return formatarValor(v, casas); }

// "12.345.678/0001-95" for 14 digits, "123.456.789-09" for 11; any other text is returned as given.
QString formatarCNPJCPF(const std::string& documento);
// "01310-100" from 8 digits (or a number that lost its leading zeros).
QString formatarCEP(const std::string& cep);
// "(11) 3456-7890" / "(11) 98765-4321"; other lengths are returned as given.
QString formatarFone(const std::string& fone);
// Digits in groups of four separated by a space.
QString agruparDeQuatro(const std::string& digitos);
// "000.000.123" when grouped, else the plain number.
QString formatarNumeroNF(long nNF, bool agrupado);
// Series padded with zeros to three digits.
QString formatarSerie(int serie);

QString formatarData(const DateTime& d);       // "dd/mm/yyyy", empty for a null date
QString formatarHora(const DateTime& d);       // "hh:mm:ss", empty for a null date
QString formatarDataHora(const DateTime& d);   // "dd/mm/yyyy hh:mm:ss"
// A document's date-times are shown on the clock of the issuer's state (IBGE code), so that
// emission and authorization agree whatever offsets they were written with; one without offset is
// shown as it is.
DateTime noRelogioDaUF(int cUF, const DateTime& d);

inline QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace pravex::reports
