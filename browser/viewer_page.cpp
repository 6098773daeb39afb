/*
 * Builds the viewer's rows as plain strings and moves its position by bounded steps, touching no
 * screen. The line count from split_lines is what line_down and scroll_marks expect, together with
 * the top line that ViewerPosition holds. A step that would leave the range changes nothing and
 * returns false.
 */
#include "browser/viewer_page.h"

#include "browser/row_text.h"

namespace vantor {

std::string record_line(std::string_view title, std::string_view reference, std::string_view number) {
  return left_in(title, 30) + " " + right_in(reference, 20) + " " + right_in(number, 20);
}

std::string viewer_status_row(int index, int last, const ViewerHints& hints) {
  const std::string counter = " ( " + std::to_string(index + 1) + "/" + std::to_string(last + 1) + " ) ";
  // The full form " A / B C D / E "; a hint that does not apply becomes blanks together with its
  // separator, so the others keep their columns.
  const auto blank = [](std::string_view text) { return std::string(text.size(), ' '); };
  const std::string& a = hints[0];
  const std::string& b = hints[1];
  const std::string& c = hints[2];
  const std::string& d = hints[3];
  const std::string& e = hints[4];
  std::string part;
  if (last == 0) {
    part = "";
  } else if (index == 0) {
    // With a nine-character B the blank run is 3 + 9 + 1 = 13 columns, so C starts where it does
    // in the full form.
    part = " " + a + blank(" / " + b + " ") + c + " " + d;
  } else if (index == last) {
    part = blank(" " + a + " / ") + b + " " + c + " " + blank(d + " / ") + e + " ";
  } else {
    part = " " + a + " / " + b + " " + c + " " + d + " / " + e + " ";
  }
  // The sizes are unsigned, so a counter wider than the row would wrap the subtraction; room then
  // becomes 0.
  const std::size_t room = counter.size() < kStatusRowWidth ? kStatusRowWidth - counter.size() : 0;
  return left_in(left_in(part, room) + counter, kStatusRowWidth);
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c == '\r' ? ' ' : c);
    }
  }
  return lines;
}

bool ViewerPosition::next_record() {
  if (index_ >= last_) return false;
  ++index_;
  top_ = 0;
  return true;
}

bool ViewerPosition::previous_record() {
  if (index_ == 0) return false;
  --index_;
  top_ = 0;
  return true;
}

bool ViewerPosition::line_down(int line_count) {
  // With 13 lines, top 0 gives 12 < 13 and moves; top 1 gives 13 and stops.
  if (top_ + kPageLines >= line_count) return false;
  ++top_;
  return true;
}

bool ViewerPosition::line_up() {
  if (top_ == 0) return false;
  --top_;
  return true;
}

ScrollMarks scroll_marks(int top, int line_count) {
  if (line_count <= kPageLines) return {};
  return {true, top > 0 ? '\x1E' : ' ', top + kPageLines < line_count ? '\x1F' : ' '};
}

}  // namespace vantor
