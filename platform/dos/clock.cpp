/*
 * Reads the local clock once per call, either as calendar numbers or as formatted text.
 */
#include "platform/dos/clock.h"

#include <locale.h>
#include <time.h>

#include <ctime>

namespace dos {
namespace {

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

DosDate current_date() {
  const std::tm local = local_now();
  // The C library counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string local_time_text(const char* format) {
  const std::tm local = local_now();
  const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::string text(64, '\0');
  std::size_t length = 0;
  // A result of 0 can mean a buffer too small or a text that is really empty, so the buffer
  // doubles from 64 up to 4096 before 0 is accepted as empty.
  while (true) {
    length = c_locale != nullptr ? strftime_l(text.data(), text.size(), format, &local, c_locale)
                                 : std::strftime(text.data(), text.size(), format, &local);
    if (length > 0 || text.size() >= 4096) break;
    text.resize(text.size() * 2);
  }
  if (c_locale != nullptr) freelocale(c_locale);
  text.resize(length);
  return text;
}

}  // namespace dos
