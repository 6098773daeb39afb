// The pick list: the current UI list in a box, with moving, typed-prefix search, marks and an
// action procedure for the keys its key flags let through.
#include <algorithm>
#include <cctype>

#include "platform/ui/detail/library_state.h"

namespace ui {
namespace {

using detail::Outcome;

// Compares without regard to case. The casts matter: tolower is undefined for most negative
// values, which bytes above 0x7F give where char is signed.
bool begins_with(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// State of one open pick list. It keeps no copy of the entries but reads the current UI list at
// each step, so an action that switches to another list must bring this one back before it
// returns. While the list has entries, moves keep cursor_ on an entry and within the rows_ shown
// from top_.
class PickList {
 public:
  PickList(int handle, int rows, unsigned key_flags, PickAction action)
      : handle_(handle), rows_(rows), key_flags_(key_flags), action_(std::move(action)) {}

  void draw() const;
  Outcome handle(const Event& event);
  int result() const { return result_; }

 private:
  int count() const { return static_cast<int>(ui_list_count()); }
  ListEntry* entry(int i) const { return ui_list_entries()[static_cast<std::size_t>(i)]; }
  void move_to(int index);
  Outcome act(unsigned key);
  Outcome search(std::uint8_t typed);
  Outcome handle_mouse(const MouseEvent& mouse);

  int handle_;
  int rows_;
  unsigned key_flags_;
  PickAction action_;
  int cursor_ = 0;
  int top_ = 0;
  std::string prefix_;
  int result_ = -1;
};

void PickList::draw() const {
  const detail::Window& box = *detail::window(handle_);
  const int width = box.interior.columns;
  for (int r = 0; r < rows_; ++r) {
    const int i = top_ + r;
    std::string text = i < count() ? entry(i)->text.substr(0, static_cast<std::size_t>(width)) : std::string();
    text.resize(static_cast<std::size_t>(width), ' ');
    const bool marked = i < count() && entry(i)->marked();
    // A plain entry has role 0, a marked one 6, the cursor's entry 1, or 7 when it is marked too.
    // Rows below the last entry are blank with role 0.
    const int role = i == cursor_ && i < count() ? (marked ? 7 : 1) : (marked ? 6 : 0);
    detail::window_write(box, r, 0, text, detail::attribute(role));
  }
  if ((box.style & kStyleFramed) == 0) return;
  // Redrawn each time to wipe scroll marks that no longer apply, since these sit on the right
  // frame line.
  detail::draw_frame(box);
  const detail::LibraryState& lib = detail::library();
  const int right = box.outer.column + box.outer.columns - 1;
  if (top_ > 0) {
    detail::library().screen.put(box.interior.row, right, lib.scroll_up_mark, detail::attribute(2));
  }
  if (top_ + rows_ < count()) {
    detail::library().screen.put(box.interior.row + rows_ - 1, right, lib.scroll_down_mark, detail::attribute(2));
  }
}

// Scrolls no further than needed: with 3 rows and 10 entries, going to 9 makes top_ 7. An empty
// list is left alone, as the clamp would get an upper bound of -1.
void PickList::move_to(int index) {
  if (count() == 0) return;
  cursor_ = std::clamp(index, 0, count() - 1);
  if (cursor_ < top_) top_ = cursor_;
  if (cursor_ >= top_ + rows_) top_ = cursor_ - rows_ + 1;
}

Outcome PickList::act(unsigned key) {
  if ((key_flags_ & key) == 0) return Outcome::kIgnored;
  if (count() == 0 && key != kPickEscape) return Outcome::kIgnored;
  ListEntry* chosen = count() == 0 ? nullptr : entry(cursor_);
  // An action gets a null entry and index -1 from an empty list. Without an action the key's own
  // flag value becomes the result and closes the list.
  const int value = action_ ? action_(key, chosen, count() == 0 ? -1 : cursor_) : static_cast<int>(key);
  prefix_.clear();
  // The action may have changed the list; keep the cursor on an entry.
  move_to(cursor_);
  // -1 from the action keeps the list open; other values close it and become the result.
  if (value == -1) return Outcome::kHandled;
  result_ = value;
  return Outcome::kClose;
}

Outcome PickList::search(std::uint8_t typed) {
  // The prefix grows only when some entry matches, so a wrong character beeps and can be followed
  // by another try. With apple, drill and Dryer, d and r find drill and y then finds Dryer.
  const std::string wanted = prefix_ + static_cast<char>(typed);
  for (int i = 0; i < count(); ++i) {
    if (begins_with(entry(i)->text, wanted)) {
      prefix_ = wanted;
      move_to(i);
      return Outcome::kHandled;
    }
  }
  if (detail::library().display != nullptr) detail::library().display->beep();
  return Outcome::kHandled;
}

// The wheel scrolls the entries (the cursor stays among those shown); a click on an entry moves
// to it and a double click chooses it as Enter does. A click anywhere else does nothing.
Outcome PickList::handle_mouse(const MouseEvent& mouse) {
  if (count() == 0) return Outcome::kIgnored;
  prefix_.clear();
  if ((mouse.buttons & (kMouseWheelUp | kMouseWheelDown)) != 0) {
    const int step = (mouse.buttons & kMouseWheelUp) != 0 ? -detail::kWheelLines : detail::kWheelLines;
    top_ = std::clamp(top_ + step, 0, std::max(0, count() - rows_));
    // With 10 entries, 4 rows and a step of 3, a wheel turn down from the top makes top_ 3 and
    // pulls the cursor from 0 to 3.
    cursor_ = std::clamp(cursor_, top_, std::min(top_ + rows_, count()) - 1);
    return Outcome::kHandled;
  }
  const detail::Window& box = *detail::window(handle_);
  const int index = top_ + mouse.row - box.interior.row;
  if (!box.interior.contains(mouse.row, mouse.column) || index < top_ || index >= std::min(top_ + rows_, count())) {
    return Outcome::kIgnored;
  }
  move_to(index);
  // The cursor has moved already, so the action gets the clicked entry; without kPickEnter in the
  // flags the double click just moves.
  if ((mouse.buttons & kMouseDoubleClick) != 0) return act(kPickEnter);
  return Outcome::kHandled;
}

Outcome PickList::handle(const Event& event) {
  if (event.kind == EventKind::kMouse) return handle_mouse(event.mouse);
  if (event.kind != EventKind::kKey) return Outcome::kIgnored;
  const LogicalKey key = event.key;
  if (is_character(key)) return search(key_character(key));
  if (key == LogicalKey::kEscape) return act(kPickEscape);
  if (key == LogicalKey::kEnter) return act(kPickEnter);
  if (key == LogicalKey::kTab) return act(kPickTab);
  if (key == LogicalKey::kBackspace && !prefix_.empty()) {
    prefix_.pop_back();
    return Outcome::kHandled;
  }
  if (key == LogicalKey::kF5) {
    if ((key_flags_ & kPickMark) == 0 || count() == 0) return Outcome::kIgnored;
    entry(cursor_)->set_marked(!entry(cursor_)->marked());
    return Outcome::kHandled;
  }
  // One entry stays in view across a page: 3 rows move by 2. A single row still moves by 1.
  const int page = std::max(rows_ - 1, 1);
  switch (key) {
    case LogicalKey::kUp: move_to(cursor_ - 1); break;
    case LogicalKey::kDown: move_to(cursor_ + 1); break;
    case LogicalKey::kPageUp: move_to(cursor_ - page); break;
    case LogicalKey::kPageDown: move_to(cursor_ + page); break;
    case LogicalKey::kHome: move_to(0); break;
    case LogicalKey::kEnd: move_to(count() - 1); break;
    default: return Outcome::kIgnored;
  }
  prefix_.clear();
  return Outcome::kHandled;
}

}  // namespace

int ui_list_pick(int title, int row, int column, int rows, int width, unsigned list_style, unsigned key_flags,
                 PickAction action) {
  ui_list_sort(ui_list_compare());
  const int frame = (list_style & kStyleFramed) != 0 ? 2 : 0;
  rows = std::clamp(rows, 1, kScreenRows - frame);
  const std::string_view caption = title == kNoTitle ? std::string_view() : ui_message_get(title);
  const int handle = detail::open_box(row, column, rows + frame, width, list_style, caption);
  if (handle < 0) return -1;
  // The box may have come out smaller than asked, so the rows are cut to what fits inside.
  PickList pick(handle, std::min(rows, detail::window(handle)->interior.rows), key_flags, std::move(action));
  while (true) {
    pick.draw();
    if (pick.handle(detail::next_event()) == Outcome::kClose) break;
  }
  ui_window_close(handle);
  return pick.result();
}

void ui_list_set_scroll_marks(std::uint8_t up, std::uint8_t down) {
  detail::library().scroll_up_mark = up;
  detail::library().scroll_down_mark = down;
}

}  // namespace ui
