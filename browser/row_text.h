// Laying texts into fixed-width columns of a screen row or a printed line: the printf forms
// "%-W.Ws", "%W.Ws", "%.Ws", "%-Ws" and "%Ws" without a format string, so any byte of the data (a
// "%" too) is taken as a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantor {

// At most WIDTH characters of the text ("%.Ws").
inline std::string cut_to(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

// The text cut or blank-padded to exactly WIDTH characters, left-aligned ("%-W.Ws").
inline std::string left_in(std::string_view text, std::size_t width) {
  std::string result = cut_to(text, width);
  result.resize(width, ' ');
  return result;
}

// The text cut to WIDTH characters and right-aligned in them ("%W.Ws").
inline std::string right_in(std::string_view text, std::size_t width) {
  const std::string cut = cut_to(text, width);
  return std::string(width - cut.size(), ' ') + cut;
}

// The text blank-padded to at least WIDTH characters, left-aligned, never cut ("%-Ws").
inline std::string left_padded(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.resize(width, ' ');
  return result;
}

// The text right-aligned in at least WIDTH characters, never cut ("%Ws").
inline std::string right_padded(std::string_view text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + std::string(text) : std::string(text);
}

}  // namespace vantor
