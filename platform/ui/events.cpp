// The event queue, hot keys, help and the exit question that every wait handles.
#include <cstdlib>

#include "platform/ui/detail/library_state.h"

namespace ui {
namespace detail {
namespace {

// Alt F10: asks the exit question and ends the program on yes.
void ask_to_leave() {
  if (ui_confirm_exit() != 1) return;
  const std::function<void()> handler = library().exit_handler;
  if (handler) handler();
  ui_shutdown();
  std::exit(0);
}

// Runs the hot-key procedure of a key; false when none is installed. Keys that a procedure
// queues are not taken as hot keys while it runs.
bool run_hot_key(LogicalKey key) {
  LibraryState& lib = library();
  if (lib.in_hot_key) return false;
  const auto it = lib.hot_keys.find(key);
  if (it == lib.hot_keys.end()) return false;
  const HotKeyProc proc = it->second;  // the procedure may remove itself
  lib.in_hot_key = true;
  proc();
  lib.in_hot_key = false;
  return true;
}

}  // namespace

Event next_event() {
  LibraryState& lib = library();
  while (true) {
    Event event;
    if (!lib.queued.empty()) {
      event = lib.queued.front();
      lib.queued.pop_front();
    } else if (lib.events == nullptr) {
      return Event{EventKind::kKey, LogicalKey::kEscape, {}};  // nothing can come: leave every wait
    } else {
      if (lib.display != nullptr) lib.display->present(lib.screen);
      event = lib.events->wait_event();
    }
    if (event.kind == EventKind::kResize) {
      lib.screen.touch();
      continue;
    }
    if (event.kind != EventKind::kKey) return event;
    if (event.key == LogicalKey::kAltF10 && lib.exit_message >= 0 && !lib.asking_exit) {
      ask_to_leave();
      continue;
    }
    if (event.key == LogicalKey::kF1 && !lib.showing_help) {
      show_help();
      continue;
    }
    if (run_hot_key(event.key)) continue;
    return event;
  }
}

LogicalKey next_key() {
  while (true) {
    const Event event = next_event();
    if (event.kind == EventKind::kKey) return event.key;
  }
}

}  // namespace detail

LogicalKey ui_wait_key() {
  while (true) {
    const Event event = detail::next_event();
    if (event.kind == EventKind::kKey) return event.key;
    if (event.kind != EventKind::kMouse) continue;
    if ((event.mouse.buttons & kMouseWheelUp) != 0) return LogicalKey::kUp;
    if ((event.mouse.buttons & kMouseWheelDown) != 0) return LogicalKey::kDown;
  }
}

Event ui_wait_any() { return detail::next_event(); }

void ui_event_push(EventKind kind, LogicalKey key) {
  if (kind != EventKind::kKey) return;
  detail::library().queued.push_back(Event{kind, key, {}});
}

void ui_key_set_handler(LogicalKey key, HotKeyProc proc) {
  if (!proc) {
    ui_key_remove_handler(key);
    return;
  }
  detail::library().hot_keys[key] = std::move(proc);
}

void ui_key_remove_handler(LogicalKey key) { detail::library().hot_keys.erase(key); }

}  // namespace ui
