// Small pieces the edit screens share: the selection's optional texts as the writers take them,
// and the busy notice shown while a writer works.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/writers/writer_context.h"
#include "platform/ui/ui.h"

namespace vantor {

// An absent text as an absent identifier.
inline OptionalIdentifier identifier_of(const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return std::string_view(*id);
}

// An absent text as the empty one.
inline std::string_view text_of(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

// The busy notice at (row, column) for the lifetime of the object.
class BusyNotice {
 public:
  BusyNotice(int row, int column) { ui::ui_busy_show(row, column); }
  ~BusyNotice() { ui::ui_busy_close(); }
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;
};

// Where the edit flows show the busy notice while a writer works.
inline constexpr int kWriteNoticeRow = 10;
inline constexpr int kWriteNoticeColumn = 20;

}  // namespace vantor
