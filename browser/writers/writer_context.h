// What every writer of Vantor works with: the program's engine context, the current selection
// (today's date and the group's identifier-type count; a few lookups also set identifiers,
// category and symptom in it) and the reporter through which the writers tell the user about a
// record they did not find. The writers hold no screen code: the program connects the reporter
// to its message box and console lines, the tests record it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/selection.h"
#include "platform/engine/engine.h"

namespace vantor {

class WriterReporter {
 public:
  virtual ~WriterReporter() = default;
  // A record a writer looked up and did not find, or a change it refused: the text goes into
  // message slot -2 and is shown in a box at row 12, column 27 until the user presses a key.
  virtual void missing_record(std::string_view text) = 0;
  // A message of the library file by number, shown the same way (for example when no local
  // number is left, or another program holds the database for writing).
  virtual void library_message(int number) = 0;
  // The text of a message of the library file, for a text a writer composes from several.
  virtual std::string message_text(int number) = 0;
  // A line written over the screen without waiting ("NON-LISTED PRODUCT-IDENTIFIER\n").
  virtual void console_line(std::string_view text) = 0;
  // Ends the program with STATUS after the console line TEXT; does not return to the writer
  // (a writer that finds the database unusable half-way stops the program there).
  [[noreturn]] virtual void end_program(std::string_view text, int status) = 0;
  // A writer began changing tables / has closed every table it changed. The program holds the
  // exit hot key in between, so that leaving is asked only once the writer is done.
  virtual void write_started() {}
  virtual void write_finished() {}
};

struct WriterContext {
  engine::EngineContext& ctx;
  Selection& selection;
  WriterReporter& reporter;
};

// Identifiers as the writers take them: a primary and a secondary identifier, either of which may
// be absent (std::nullopt). The identifier a writer works on is the secondary one when it is
// given and not empty, else the primary one.
using OptionalIdentifier = std::optional<std::string_view>;

// Library-file messages the writers show.
inline constexpr int kNoLocalNumberLeftMessage = 0x90;
inline constexpr int kDatabaseLockedMessage = 0x91;

}  // namespace vantor
