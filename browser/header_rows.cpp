/*
 * Builds the header rows as fixed-width texts and writes them straight to the screen.
 * current_header_texts collects views of the global selection down to a depth,
 * selection_header_rows lays them out, and draw_selection_header writes the result to rows 1 to 5.
 * Row 3 is blank in that layout and is shared with the restriction, so drawing the header wipes a
 * shown restriction; it has to be written again afterwards.
 */
#include "browser/header_rows.h"

#include <algorithm>

#include "browser/row_text.h"
#include "browser/selection.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

bool present_and_not_empty(OptionalText text) { return text && !text->empty(); }

std::string row1(OptionalText date_text, const HeaderTexts& t) {
  // " Selection date: " with the 10-column date and two blanks is as wide as 29 blanks, so the
  // mode title stands in the same columns either way.
  std::string row = date_text ? " Selection date: " + right_in(*date_text, 10) + "  " : std::string(29, ' ');
  row += right_in(t.mode_title.value_or(""), 30) + " ";
  // With the group the row is full: 29 for the date, 31 for the title and 16 for the group make
  // 76.
  if (present_and_not_empty(t.group_text)) row += " " + left_in(*t.group_text, 14) + " ";
  return row;
}

std::string row2(const HeaderTexts& t) {
  const std::string_view primary_label = t.primary_label.value_or("");
  // An empty secondary identifier counts as absent, and the row then shows the primary one alone.
  if (present_and_not_empty(t.secondary_id)) {
    return " " + left_in(t.secondary_label.value_or(""), 8) + " = " + left_in(*t.secondary_id, 20) + "  " +
           left_in(primary_label, 8) + " = " + cut_to(t.primary_id.value_or(""), 20) + " ";
  }
  // Only presence is tested here: an empty primary identifier still shows its label.
  if (t.primary_id) return " " + left_in(primary_label, 8) + " = " + cut_to(*t.primary_id, 20);
  return {};
}

}  // namespace

std::array<std::string, 5> selection_header_rows(OptionalText date_text, const HeaderTexts& t) {
  std::array<std::string, 5> rows = {
      row1(date_text, t),
      row2(t),
      {},
      t.category_text ? " Symptom : " + cut_to(*t.category_text, 30) + "  /" : std::string(),
      t.symptom_text ? " " + cut_to(*t.symptom_text, 70) : std::string(),
  };
  // Padding to the full width lets a new row overwrite whatever a longer one left behind.
  for (std::string& row : rows) row = left_in(row, kHeaderRowWidth);
  return rows;
}

std::string restriction_row_text(OptionalText restriction) {
  if (!restriction) return std::string(kHeaderRowWidth, ' ');
  return left_in(" Restriction: " + left_in(*restriction, 50) + " ", kHeaderRowWidth);
}

namespace {

constexpr int kHeaderAttribute = 2;

OptionalText optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The view points into the given string, so that string must stay unchanged until the row is
  // built.
  return std::string_view(*text);
}

void write_header_row(int row, const std::string& text) {
  ui::ui_screen_write(row, kHeaderColumn, kHeaderAttribute, text, static_cast<int>(kHeaderRowWidth));
}

}  // namespace

void draw_selection_header(const HeaderTexts& texts) {
  const auto rows = selection_header_rows(optional_text(selection.date_text), texts);
  // Array index 0 is screen row 1.
  for (std::size_t i = 0; i < rows.size(); ++i) write_header_row(static_cast<int>(i) + 1, rows[i]);
}

HeaderTexts current_header_texts(HeaderDepth depth) {
  HeaderTexts texts;
  texts.mode_title = selection.mode_title;
  // The comparisons rely on the order of the enumerators: kIdentifier passes this test and the
  // next but not the one for the category, which stays absent.
  if (depth >= HeaderDepth::kGroup) texts.group_text = optional_text(selection.group_text);
  if (depth >= HeaderDepth::kIdentifier) {
    texts.primary_label = optional_text(selection.primary_label);
    texts.primary_id = optional_text(selection.primary_id);
    texts.secondary_label = optional_text(selection.secondary_label);
    texts.secondary_id = optional_text(selection.secondary_id);
  }
  if (depth >= HeaderDepth::kCategory) texts.category_text = optional_text(selection.category_text);
  if (depth >= HeaderDepth::kSymptom) texts.symptom_text = optional_text(selection.symptom_text);
  return texts;
}

void draw_selection_header(HeaderDepth depth) { draw_selection_header(current_header_texts(depth)); }

void show_restriction_row(OptionalText restriction) {
  write_header_row(kRestrictionRow, restriction_row_text(restriction));
}

void clear_restriction_row(OptionalText restriction) {
  // An absent restriction means row 3 may hold something else, so it is not touched.
  if (restriction) write_header_row(kRestrictionRow, std::string(kHeaderRowWidth, ' '));
}

void show_title_line(int message, int row) {
  // The whole line is blanked first, because the text is written only in its own length and would
  // leave the end of a longer message standing.
  ui::ui_screen_fill(row, 0, 80, ' ', 0);
  const std::string& text = ui::ui_message_get(message);
  // A message beyond 80 characters is cut at the screen edge.
  ui::ui_screen_write(row, 0, 0, text, static_cast<int>(std::min<std::size_t>(text.size(), 80)));
}

}  // namespace vantor
