// What the printing tests share: the printer set to a file in the test's directory, the golden
// files the output is compared with byte for byte, and the page layout every report keeps.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/printer.h"
#include "platform/dos/testing/temp_dir.h"

namespace vantor::testing {

inline constexpr const char* kPrinterFile = "PRINTER.OUT";

// Runs PRINT on the printer (DOS_PRN set to a new file in the current directory) and returns
// what reached the file; the printer's close must succeed.
inline std::string printed(const std::function<void(dos::Printer&)>& print) {
  std::filesystem::remove(kPrinterFile);  // a printer file keeps earlier prints
  setenv("DOS_PRN", kPrinterFile, 1);
  std::optional<dos::Printer> printer = dos::Printer::open();
  unsetenv("DOS_PRN");
  if (!printer) {
    ADD_FAILURE() << "the printer file did not open";
    return {};
  }
  print(*printer);
  EXPECT_TRUE(printer->close());
  return dos::testing::read_file(kPrinterFile);
}

// Compares OUTPUT with the golden file NAME byte for byte. With VANTOR_UPDATE_GOLDEN=1 in the
// environment the golden file is written instead (to be read and checked before it is kept).
inline void expect_golden(std::string_view name, const std::string& output) {
  const std::filesystem::path path = std::filesystem::path(PRINT_GOLDEN_DIR) / name;
  const char* update = std::getenv("VANTOR_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    dos::testing::write_file(path, output);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(output, dos::testing::read_file(path)) << "differs from " << path;
}

// The parts of TEXT that each end with TERMINATOR; text after the last terminator fails the test.
inline std::vector<std::string> terminated_parts(const std::string& text, std::string_view terminator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(terminator, start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "no terminator after: " << text.substr(start);
      break;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + terminator.size();
  }
  return parts;
}

// The pages of a report's output, each without its form feed.
inline std::vector<std::string> pages_of(const std::string& output) { return terminated_parts(output, "\x0C"); }

// The CR LF lines of a page.
inline std::vector<std::string> lines_of(const std::string& page) { return terminated_parts(page, "\r\n"); }

// Every page: the header line, an empty line, 59 body lines, an empty line and the footer.
inline void expect_whole_pages(const std::string& output, std::string_view footer) {
  const std::vector<std::string> pages = pages_of(output);
  EXPECT_FALSE(pages.empty());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::vector<std::string> lines = lines_of(pages[i]);
    ASSERT_EQ(lines.size(), 2u + 59u + 2u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[61], "");
    EXPECT_EQ(lines[62], footer);
  }
}

}  // namespace vantor::testing
