// The identifiers a changed text of a local cure or information holds for. A record linked to one
// identifier is changed in place after a confirmation. A record linked to several asks the user to
// mark the identifiers the new text is for: when every one is marked (or "ALL"), the record's text
// is replaced; otherwise one new local record with the new text takes the marked identifiers over,
// and the unmarked ones keep the record with its previous text.
#pragma once

#include <string_view>

#include "browser/edit/identifier_marks.h"
#include "browser/selection.h"
#include "browser/writers/writer_context.h"

namespace vantor {

// Asks for which identifiers TEXT (edited and hard-wrapped) of record NUMBER holds, and stores it
// for them. Escape, or Enter with nothing marked, drops the text.
void store_edited_text(RecordKind kind, std::string_view number, std::string_view text);

// Stores TEXT for the identifiers CHOSEN of record NUMBER (no screen of its own). With some of the
// identifiers marked, one new record with the text (under the selection's category and symptom
// for a cure) takes them over from the old record (store_text_for_identifiers, which a cut-off
// run does not leave half done). Each identifier is taken as the kind it is: primary with one
// identifier type, else as PRDID<bg> knows it. A new record that is refused leaves everything as
// it was.
void apply_edited_text(const WriterContext& w, RecordKind kind, std::string_view number, std::string_view text,
                       const MarkedIdentifiers& chosen);

}  // namespace vantor
