// Where the cure and information texts are edited and shown: the editor area (rows 8 to 20,
// columns 2 to 72), its label above it on row 7, and the hint of the editor's keys on the title
// line while it runs.
#pragma once

#include <cstddef>
#include <string>

namespace vantor {

inline constexpr int kEditorLabelWidth = 24;

// Writes LABEL in the label area, LENGTH characters of it (cut or padded with blanks).
void write_editor_label(const std::string& label, int length);
// Shades the label area again.
void clear_editor_label();

// Runs the editor with FLAGS (ui::kEditorEdit or ui::kEditorViewOnly) on TEXT, which may grow to
// SIZE bytes; returns the editor's result.
int run_editor_area(std::string& text, std::size_t size, unsigned flags);

}  // namespace vantor
