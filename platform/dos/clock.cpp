#include "platform/dos/clock.h"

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
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DosTime current_time() {
  const std::tm local = local_now();
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace dos
