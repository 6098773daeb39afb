// The paged reports: the cures or the informations of one identifier, of every identifier of a
// list followed by a contents page, and the list of a group's identifier pairs. Each writes its
// pages into REPORT_PAGES, which the caller made on an open printer; the tables are read through
// the print iterators and lookups, opened for the length of the report.
//
// Cures are printed by category (in a box) and symptom, each cure under its number, with the
// identifier it is linked through when that is a secondary one, its restriction and its text. A
// cure or information that is missing or was changed before the selection date is left out.
// Every identifier's part ends its last page, so the next starts on a new page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "browser/print/report_pages.h"
#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

// Where a report reads its tables.
struct ReportSource {
  engine::EngineContext& ctx;
  std::string_view bg;
  std::string_view lang;
};

// The report of KIND's records of IDENTIFIER (a primary identifier without trailing blanks).
void print_identifier_report(ReportPages& pages, const ReportSource& source, RecordKind kind,
                             std::string_view identifier);

// The report of every identifier in order, each from a new page, then the contents: the page on
// which each identifier starts, on pages numbered "i", "ii" and on.
void print_all_identifiers_report(ReportPages& pages, const ReportSource& source, RecordKind kind,
                                  std::span<const std::string> identifiers);

// The pairs of the group, secondary identifier first, in secondary identifier order.
void print_pair_list(ReportPages& pages, const ReportSource& source);

}  // namespace vantor
