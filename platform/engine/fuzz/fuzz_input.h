// Shared frame of the engine's fuzz targets: a private working directory, a silent error
// display, and the files an input is laid beside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace engine::fuzz {

// Swallows the error display: corrupt inputs are the point.
class SilentReporter final : public ErrorReporter {
 public:
  void report(ResultCode, std::string_view, std::string_view) override {}
};

// Makes a fresh temporary directory the current one (once per process) and copies into it the
// named files of the reference data (paths below SHARED_DIR/testdata).
void enter_work_directory(std::initializer_list<const char*> reference_files);
// Writes the bytes as the file name (replacing it).
void write_file(const std::string& name, const uint8_t* data, std::size_t size);
// A context set as the programs set it, with the silent display.
void start_context(EngineContext& ctx, SilentReporter& reporter);
// Reads every field (and memo) of every record in record order.
void read_every_record(Table& table);

}  // namespace engine::fuzz
