#include "database/layout.h"

namespace db {

std::string table_name(std::string_view prefix, std::string_view part1, std::string_view part2) {
  std::string name(prefix);
  name.append(part1);
  name.append(part2);
  return name;
}

std::string scoped_name(std::string_view prefix, Scope scope, std::string_view bg, std::string_view lang) {
  switch (scope) {
    case Scope::kSingle: return table_name(prefix, {}, {});
    case Scope::kLanguage: return table_name(prefix, {}, lang);
    case Scope::kGroup: return table_name(prefix, bg, {});
    case Scope::kGroupAndLanguage: break;
  }
  return table_name(prefix, bg, lang);
}

std::string table_name(const TableFamily& family, std::string_view bg, std::string_view lang) {
  return scoped_name(family.code, family.scope, bg, lang);
}

bool is_local_number(std::string_view record_number) {
  // Read as a decimal number: leading blanks are skipped, the digits up to the first other
  // character count, so "900000" and " 900001" are local and "899999" is not.
  long value = 0;
  std::size_t i = 0;
  while (i < record_number.size() && record_number[i] == ' ') ++i;
  for (; i < record_number.size() && record_number[i] >= '0' && record_number[i] <= '9'; ++i) {
    value = value * 10 + (record_number[i] - '0');
    if (value >= kFirstLocalNumber) return true;
  }
  return false;
}

}  // namespace db
