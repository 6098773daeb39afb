// The writers' reports on Vantor's screen: a missing record or a refused change in a message box
// (slot -2 at row 12, column 27, waiting for a key), console lines over the full-screen display,
// and the exit hot key held while a writer changes tables: Alt F10 pressed meanwhile is asked
// once the writer has closed its tables.
#pragma once

#include "browser/writers/writer_context.h"

namespace vantor {

// The reporter that shows the writers' messages on the screen.
WriterReporter& screen_writer_reporter();

// The context the edit flows hand every writer: the program's engine context, the selection and
// the screen reporter.
WriterContext screen_writer_context();

}  // namespace vantor
