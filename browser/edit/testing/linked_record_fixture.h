// What the tests of the edits over several identifiers share: a group whose local cure 900001 and
// local information 900001 are linked to three identifiers, each with its row in the change log.
// With two identifier types the first and third are primary identifiers and the second a
// secondary one; with one type all three are primary.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/writers/testing/writer_test_support.h"

namespace vantor::testing {

inline constexpr std::string_view kOldText = "The old text";
inline constexpr std::string_view kNewText = "The new text\nin two lines";
inline constexpr std::string_view kNumber = "900001";

class LinkedRecordTest : public WriterTest {
 protected:
  void write_linked_records(int identifier_types) {
    selection.id_type_count = identifier_types;
    selection.category_id = "A  ";
    selection.symptom_id = "0010";
    const bool two = identifier_types == 2;
    const std::string old(kEarlier);
    const std::vector<fixture::Row> log =
        two ? std::vector<fixture::Row>{{"P-1", "S-1", "", "", old, "", "Y", ""},
                                        {"P-2", "S-2", "", "", "", old, "", "Y"},
                                        {"P-3", "S-3", "", "", old, "", "Y", ""}}
            : std::vector<fixture::Row>{{"P-1", "", "", "", old, "", "Y", ""},
                                        {"P-2", "", "", "", old, "", "Y", ""},
                                        {"P-3", "", "", "", old, "", "Y", ""}};
    const std::string second = padded(two ? "S-2" : "P-2");
    write_group({
        {"PRDID", two ? std::vector<fixture::Row>{{"P-1", "S-1"}, {"P-2", "S-2"}, {"P-3", "S-3"}}
                      : std::vector<fixture::Row>{{"P-1"}, {"P-2"}, {"P-3"}}},
        {"PIC", log},
        {"PII", log},
        {"SCD", {{padded("P-1"), "A", "0010", "900001"}, {second, "A", "0010", "900001"},
                 {padded("P-3"), "A", "0010", "900001"}}},
        {"IND", {{padded("P-1"), "900001"}, {second, "900001"}, {padded("P-3"), "900001"}}},
        {"CUR", {{"900001", std::string(kOldText), "", old, " "}}},
        {"INF", {{"900001", std::string(kOldText), "", old, " "}}},
    });
  }

  // The identifiers linked to record NUMBER, trimmed and sorted.
  static std::vector<std::string> linked(RecordKind kind, std::string_view number) {
    const bool cure = kind == RecordKind::kCure;
    std::vector<std::string> out;
    for (const fixture::Row& row : rows(cure ? db::kScd : db::kInd)) {
      if (row[cure ? 3 : 1] == number) out.push_back(row[0]);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Number and text of every record of the record table.
  static std::vector<std::pair<std::string, std::string>> records(RecordKind kind) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const fixture::Row& row : rows(kind == RecordKind::kCure ? db::kCur : db::kInf)) {
      out.emplace_back(row[0], row[1]);
    }
    return out;
  }

  // The date and the local flag of IDENTIFIER's side of its first change-log row.
  static std::pair<std::string, std::string> logged(RecordKind kind, std::string_view identifier) {
    for (const fixture::Row& row : rows(kind == RecordKind::kCure ? db::kPic : db::kPii)) {
      if (row[0] == identifier) return {row[4], row[6]};
      if (row[1] == identifier) return {row[5], row[7]};
    }
    return {"<no row>", ""};
  }

  static std::string file_of(const db::TableFamily& family, std::string_view extension) {
    return db::table_name(family, kGroup, kLanguage) + std::string(extension);
  }
};

}  // namespace vantor::testing
