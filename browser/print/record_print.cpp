/*
 * Builds the print of one record as a single string, without touching the printer.
 * single_record_text puts the header first, then the number line, a cure's restriction and the
 * text. The header reuses the rows of the screen and replaces the first one when there is a
 * secondary identifier.
 */
#include "browser/print/record_print.h"

#include "browser/row_text.h"

namespace vantor {
namespace {

bool present_and_not_empty(OptionalText text) { return text && !text->empty(); }

std::string restriction_line(const std::optional<std::string>& restriction) {
  // Only an empty restriction is dropped; one made of blanks still prints its line.
  if (!restriction || restriction->empty()) return {};
  return "Restriction: " + *restriction + "\n\n";
}

}  // namespace

std::string record_header_text(const HeaderTexts& texts) {
  // Without a secondary identifier the lines are the header rows of the screen without the
  // selection date; with one, the first line begins with it.
  HeaderTexts primary_only = texts;
  primary_only.secondary_id.reset();
  std::array<std::string, 5> rows = selection_header_rows(std::nullopt, primary_only);
  if (present_and_not_empty(texts.secondary_id)) {
    // The parts add up to the 76 columns of a row: 1 + 8 + 3 + 15 + 2 + 30 + 2 + 14 + 1.
    rows[0] = left_in(" " + left_in(texts.secondary_label.value_or(""), 8) + " = " + left_in(*texts.secondary_id, 15) +
                          "  " + right_in(texts.mode_title.value_or(""), 30) + "  " +
                          left_in(texts.group_text.value_or(""), 14) + " ",
                      kHeaderRowWidth);
  }
  // Four of the five rows print; rows[2] is left out.
  return "\n" + rows[0] + "\n" + rows[1] + "\n" + rows[3] + "\n" + rows[4] + "\n\n";
}

std::string single_record_text(const HeaderTexts& texts, RecordKind kind, const ViewRecord& record) {
  std::string text = record_header_text(texts);
  const std::string_view form = kind == RecordKind::kCure ? "Cure" : "Info";
  text += " --- " + std::string(form) + " Number : " + record.number + " " + std::string(50, '-') + "\n\n";
  if (kind == RecordKind::kCure) text += restriction_line(record.restriction);
  std::string body = record.text;
  for (char& c : body) {
    // Replaced, not removed: a CR LF pair becomes a blank and a line feed.
    if (c == '\r') c = ' ';
  }
  text += body + "\n" + '\x0C';
  return text;
}

}  // namespace vantor
