// A cure's restriction: the one-line text of its RST<bg><lang> row. Both writers mark the cure
// (CHANGE_DAT today, a blank EXP_STATUS becomes "R") and stamp every identifier linked to it. The
// text is cut to the DESCR field's width.
#pragma once

#include <string_view>

#include "browser/writers/writer_context.h"

namespace vantor {

// Appends the restriction row of a cure that has none (the caller has asked restriction_missing).
// A cure that CUR lacks is reported ("Cure_id %s not found in CUR%s%s"); its identifiers are
// stamped all the same.
void add_restriction(const WriterContext& w, std::string_view bg, std::string_view lang,
                     std::string_view cure_number, std::string_view text);

// Replaces the text of the cure's first restriction row. A cure without row:
// "Cure_id %s not found in RST%s%s" and nothing changes.
void edit_restriction(const WriterContext& w, std::string_view bg, std::string_view lang,
                      std::string_view cure_number, std::string_view text);

}  // namespace vantor
