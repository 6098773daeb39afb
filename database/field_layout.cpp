/*
 * Renders each field as a short text and compares the texts, so what counts as a difference is
 * exactly what the message can show.
 */
#include "database/field_layout.h"

#include <cstdio>

namespace db {
namespace {

std::string describe(const engine::FieldInfo& field) {
  char text[48];
  // Decimals are written only when non-zero: 8 wide with 2 decimals gives "N 8.2", without
  // decimals "N 8", so the two still differ.
  if (field.decimals != 0) {
    std::snprintf(text, sizeof text, "%s %c %d.%d", field.name.c_str(), field.type, field.length,
                  field.decimals);
  } else {
    std::snprintf(text, sizeof text, "%s %c %d", field.name.c_str(), field.type, field.length);
  }
  return text;
}

}  // namespace

std::optional<std::string> field_list_difference(std::span<const engine::FieldInfo> from,
                                                 std::span<const engine::FieldInfo> to) {
  // Stops at the shorter list, so a differing field is reported ahead of a differing count.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    const std::string a = describe(from[i]);
    const std::string b = describe(to[i]);
    if (a != b) return "field " + std::to_string(i + 1) + ": " + a + " against " + b;
  }
  if (from.size() != to.size()) {
    return std::to_string(from.size()) + " fields against " + std::to_string(to.size());
  }
  return std::nullopt;
}

}  // namespace db
