// Filling the current UI list: entries with a text and a std::string data, and the length of the
// widest text appended, from which the pick lists size their boxes.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/ui/list/ui_list.h"

namespace vantor::detail {

class ListFill {
 public:
  void append(std::string_view text, std::string data) {
    widest_ = std::max(widest_, static_cast<int>(text.size()));
    ui::ui_list_append(text, std::move(data));
  }
  // The length of the widest text appended, 0 when none was.
  int widest() const { return widest_; }

 private:
  int widest_ = 0;
};

}  // namespace vantor::detail
