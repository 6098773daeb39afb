// The header rows: what is selected (screen rows 1 to 5), the restriction of the shown cure (row
// 3) and the title line (row 24). They are written straight onto the screen, outside any window;
// a window opened over them hides them until it closes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

using OptionalText = std::optional<std::string_view>;

// The choices the header shows; an absent text is not chosen yet.
struct HeaderTexts {
  OptionalText mode_title;
  OptionalText group_text;
  OptionalText primary_label;
  OptionalText primary_id;
  OptionalText secondary_label;
  OptionalText secondary_id;
  OptionalText category_text;
  OptionalText symptom_text;
};

inline constexpr std::size_t kHeaderRowWidth = 76;  // from column 2 to column 77
inline constexpr int kHeaderColumn = 2;
inline constexpr int kRestrictionRow = 3;
inline constexpr int kTitleRow = 24;

// Rows 1 to 5, each exactly kHeaderRowWidth characters; DATE_TEXT is the selection date.
std::array<std::string, 5> selection_header_rows(OptionalText date_text, const HeaderTexts& texts);
// Row 3 for a restriction: its text in 50 columns, or blanks when absent.
std::string restriction_row_text(OptionalText restriction);

// Draws rows 1 to 5 in attribute 2, with the current selection date.
void draw_selection_header(const HeaderTexts& texts);

// How much of the current selection the header shows: the mode alone, then the group, the
// identifiers, the category and the symptom, each with those before it.
enum class HeaderDepth { kMode, kGroup, kIdentifier, kCategory, kSymptom };
// The texts of the current selection up to DEPTH; those beyond it are absent.
HeaderTexts current_header_texts(HeaderDepth depth);
// Draws the header rows with the current selection up to DEPTH.
void draw_selection_header(HeaderDepth depth);
// Writes row 3 with the restriction (blank when absent).
void show_restriction_row(OptionalText restriction);
// Blanks row 3 when a restriction was shown; leaves it alone when the text is absent.
void clear_restriction_row(OptionalText restriction);
// Fills ROW with blanks in attribute 0 and writes the text of application message MESSAGE from
// column 0.
void show_title_line(int message, int row);

}  // namespace vantor
