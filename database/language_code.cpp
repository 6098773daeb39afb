/*
 * A pure function cuts the code out of a file name, a directory search feeds it, and a wrapper
 * turns a missing table into program exit.
 */
#include "database/language_code.h"

#include <cstdlib>

#include "database/console_progress.h"
#include "platform/dos/ascii_case.h"
#include "platform/dos/file_names.h"

namespace db {

std::string language_code_of(std::string_view category_file_name) {
  std::string_view base = category_file_name.substr(0, category_file_name.find('.'));
  // Shorter bases stay whole; without the test the unsigned subtraction would wrap round.
  if (base.size() > 2) base.remove_prefix(base.size() - 2);
  return dos::ascii_upper(base);
}

std::optional<std::string> language_code() {
  const auto category_file = dos::find_first("cat*.dbf");
  if (!category_file) return std::nullopt;
  return language_code_of(*category_file);
}

std::string find_language_code() {
  auto code = language_code();
  if (!code) {
    console_message("No category table (cat*.dbf) in the current directory\n");
    std::exit(1);
  }
  return std::move(*code);
}

}  // namespace db
