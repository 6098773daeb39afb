#include "browser/header_rows.h"

#include "browser/row_text.h"

namespace vantor {
namespace {

bool present_and_not_empty(OptionalText text) { return text && !text->empty(); }

std::string row1(OptionalText date_text, const HeaderTexts& t) {
  // " Selection date: " with the 10-column date and two blanks is as wide as 29 blanks, so the
  // mode title stands in the same columns either way.
  std::string row = date_text ? " Selection date: " + right_in(*date_text, 10) + "  "
                              : std::string(29, ' ');
  row += right_in(t.mode_title.value_or(""), 30) + " ";
  if (present_and_not_empty(t.group_text)) row += " " + left_in(*t.group_text, 14) + " ";
  return row;
}

std::string row2(const HeaderTexts& t) {
  const std::string_view primary_label = t.primary_label.value_or("");
  if (present_and_not_empty(t.secondary_id)) {
    return " " + left_in(t.secondary_label.value_or(""), 8) + " = " + left_in(*t.secondary_id, 20) +
           "  " + left_in(primary_label, 8) + " = " + cut_to(t.primary_id.value_or(""), 20) + " ";
  }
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
  for (std::string& row : rows) row = left_in(row, kHeaderRowWidth);
  return rows;
}

std::string restriction_row_text(OptionalText restriction) {
  if (!restriction) return std::string(kHeaderRowWidth, ' ');
  return left_in(" Restriction: " + left_in(*restriction, 50) + " ", kHeaderRowWidth);
}

}  // namespace vantor
