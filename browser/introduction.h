// The introduction screen: the text of "intro_XX.txt" and the date of the last central update.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace vantor {

inline constexpr int kIntroLines = 17;
inline constexpr std::size_t kIntroWidth = 66;
inline constexpr std::size_t kIntroReadLength = 69;  // characters one read takes, line feed included

// The introduction text from the bytes of its file, read as a text file: a CR LF pair counts as
// one line feed, and the UTF-8 text becomes CP437 (a byte that is no UTF-8 stays a CP437 byte).
// Each read then takes at most kIntroReadLength characters up to and with a line feed (a longer
// line comes in several pieces, each counting as a line), at most kIntroLines lines; each line
// without its line feed is cut or padded to kIntroWidth columns and ends with a line feed.
std::string read_introduction(std::string_view file);

// The introduction text of the language from "intro_XX.txt" in the current directory; empty when
// the file cannot be opened.
std::string load_introduction(std::string_view language);

// The date of the last central update for the language as "CCYY-MM-DD", from the first LASTUPD
// record whose LG_ID is the language; empty when there is none. An engine error on opening the
// table ends the program through the exit check.
std::string last_update_text(engine::EngineContext& ctx, std::string_view language);

// Shows the introduction in the current window and the last-update line on row 21, then waits:
// Enter ends it (true); Escape asks whether to leave, and a confirmed leave returns false.
bool run_introduction(engine::EngineContext& ctx, std::string_view language);

}  // namespace vantor
