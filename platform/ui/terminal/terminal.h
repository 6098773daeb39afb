// The terminal: the only code that talks to ncurses. A TerminalSession takes over the terminal
// (at least 80x25 cells, keys with Escape answered within 50 ms), shows the screen model in the
// terminal's characters and colours, and gives the terminal back on every way out: its
// destructor, restore(), exit() and the signals SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2 and SIGALRM.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/detail/library_state.h"
#include "platform/ui/terminal/key_decoder.h"

namespace ui::terminal {

class TerminalSession final : public detail::Display, public detail::EventSource {
 public:
  // Takes over the terminal of standard input and output; null and `error` set when it cannot
  // (not a terminal, an unknown TERM or one that cannot place the cursor, fewer than 80 columns or
  // 25 rows).
  static std::unique_ptr<TerminalSession> start(std::string& error);

  // Only start() can make the token that this constructor takes.
  class Token {
    friend class TerminalSession;
    Token() = default;
  };
  TerminalSession(Token, TerminalFamily family, bool utf8);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void present(Screen& screen) override;
  void beep() override;
  Event wait_event() override;

  // Gives the terminal back; later calls do nothing.
  static void restore();

 private:
  short colour_pair(std::uint8_t attr);
  void draw_cell(int row, int column, const Cell& cell);

  TerminalFamily family_;
  bool utf8_;
  bool resized_ = false;
  std::map<int, short> pairs_;  // (foreground, background) to the pair made for it
};

}  // namespace ui::terminal
