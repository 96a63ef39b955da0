#pragma once
// The SQL of the six document lists, per model: the base texts, the filters and the search.
#include "engine/config/ConfigTypes.h"
#include "erp/lists/ListQuery.h"

#include <QDate>

#include <optional>

namespace pravex::erp::lists {

// --- "Saídas": orders of the last 30 days without any return record ---
ListQuery OrdersBase(ModeloDF model);           // GRIDNotas / GRIDNotas02 (model 65: FIRST 3000)
ListQuery OrdersAfterRefresh();              // what "ATUALIZAR" leaves in GRIDNotas
enum class OrderStatus { All, Free, Rejected };
OrderStatus OrderStatusFromText(const QString& comboText);
// The order filter; the dates are both given or both absent (throws otherwise).
ListQuery OrdersFiltered(std::optional<QDate> from, std::optional<QDate> to, OrderStatus status);

// --- "Entradas" ---
ListQuery EntriesBase();                     // GridEntradas

// --- "Xml Saídas" / "Xml Entradas" ---
ListQuery XmlsBase(ModeloDF model);             // GRIDXmls / GRIDXmls02
ListQuery XmlsEntriesBase();                 // GRIDXmlsEntradas

// --- "NF-e's de Saídas" / "Nf-e's de Entradas" ---
ListQuery IssuedBase(ModeloDF model);           // GRIDNFe / GRIDNFe02: parts A and B, last 30 days
ListQuery IssuedEntriesBase();               // GRIDNFeEntradas
enum class IssuedStatus { All, Authorized, Cancelled, None };
IssuedStatus IssuedStatusFromText(const QString& comboText);
ListQuery IssuedFiltered(ModeloDF model, std::optional<QDate> from, std::optional<QDate> to,
                         IssuedStatus status);

// --- incremental search of the issued-notes lists ---
// The SQL expression searched when a cell of this field is clicked (empty for an unknown field).
QString IssuedSearchColumn(const QString& field);
QString IssuedEntriesSearchColumn(const QString& field);
// The search text as typed: upper case, "/" as "-".
QString SearchKey(const QString& typed);
ListQuery IssuedSearch(ModeloDF model, const QString& column, const QString& text);
ListQuery IssuedEntriesSearch(const QString& column, const QString& text);

// Raised by a filter given only one of its two dates.
class IncompleteDateRange : public std::runtime_error {
public:
  IncompleteDateRange() : std::runtime_error("Informe a data inicial e a data final.") {}
};

} // namespace pravex::erp::lists
