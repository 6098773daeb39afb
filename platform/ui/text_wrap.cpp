/*
 * Cuts the text into paragraphs at line feeds and takes lines off the front of each until the rest
 * fits the width.
 */
#include "platform/ui/text_wrap.h"

#include <algorithm>

namespace ui {

std::vector<std::string> wrap_text(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  // A zero width would never shorten the paragraph, and the inner loop would not end.
  if (width == 0) return lines;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view paragraph = text.substr(0, end);
    while (paragraph.size() > width) {
      // The search includes index `width` itself: at width 7, "one two three" has its blank there
      // and yields the full "one two".
      std::size_t cut = paragraph.rfind(' ', width);
      if (cut == std::string_view::npos || cut == 0) {
        lines.emplace_back(paragraph.substr(0, width));
        paragraph.remove_prefix(width);
      } else {
        lines.emplace_back(paragraph.substr(0, cut));
        paragraph.remove_prefix(cut + 1);
      }
    }
    lines.emplace_back(paragraph);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
    if (text.empty()) break;
  }
  return lines;
}

std::size_t widest_line(const std::vector<std::string>& lines) {
  std::size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, line.size());
  return width;
}

}  // namespace ui
