// The fixed texts of the sample database: product groups with their identifiers, symptom
// categories, symptoms with the causes that the cures treat, informations and restrictions.
#pragma once

#include <span>
#include <string_view>

namespace sample {

struct CategoryText {
  std::string_view id;  // one character
  std::string_view description;
};

// One cure's subject: what causes the symptom and how it is put right.
struct CauseText {
  std::string_view cause;
  std::string_view remedy;
};

struct SymptomText {
  std::string_view category;  // CategoryText::id
  std::string_view id;        // SYMPTOM_ID, 4 digits
  std::string_view description;
  std::span<const CauseText> causes;
};

// A (primary, secondary) identifier pair of PRDID; the secondary is empty with one identifier type.
struct IdentifierPair {
  std::string_view primary;
  std::string_view secondary;
};

struct InformationText {
  std::string_view title;
  std::string_view body;  // lines separated by "\n"
};

struct GroupText {
  std::string_view code;
  std::string_view description;
  std::string_view primary_label;
  std::string_view secondary_label;  // empty: one identifier type
  std::span<const IdentifierPair> pairs;
  std::span<const SymptomText> symptoms;
  std::span<const std::string_view> checks;  // general check lines of the group's cures
  std::span<const InformationText> informations;
  std::span<const std::string_view> restrictions;
};

std::span<const CategoryText> categories();
std::span<const GroupText> groups();
// Long notes that some cures end with, each longer than a 73-column line.
std::span<const std::string_view> long_notes();

}  // namespace sample
