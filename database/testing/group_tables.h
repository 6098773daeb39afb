// Test fixtures for whole tables of the database layout: a family's table of one group and
// language, written with the reference field list and, for an indexed family, with its index file
// holding every tag of the tag table.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "database/layout.h"
#include "database/testing/table_fixture.h"

namespace fixture {

// The reference field list of a family; a local table (LPRD ... LINF, LBGS) takes that of its main
// family.
const std::vector<engine::FieldInfo>& reference_fields(const db::TableFamily& family);

// Writes the family's table for BG and LANG (as its scope takes them) from the rows, with the
// family's index file when it is indexed.
void write_family_table(const db::TableFamily& family, std::string_view bg, std::string_view lang,
                        std::span<const Row> rows);

}  // namespace fixture
