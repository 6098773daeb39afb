// The date of the last change that the .DBF and .MDX headers carry: year - 1900, month, day.
#pragma once

#include <cstdint>

namespace engine::detail {

struct HeaderDate {
  uint8_t year_since_1900 = 0;
  uint8_t month = 0;
  uint8_t day = 0;
};

// Today on the local clock.
HeaderDate header_date_today();

}  // namespace engine::detail
