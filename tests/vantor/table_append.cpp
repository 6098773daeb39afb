// Appends records to a table of a database directory, for the screen tests' fixtures:
//
//   table_append TABLE < rows
//
// Each line of standard input is one record, its field texts in field order separated by "|"
// (fewer texts leave the last fields blank); "\n" in a text stands for a line feed, so a memo
// text can have several lines. The table is opened with the index file its header announces, so
// its tags follow. Status 0, or 1 after an engine error or a line with too many texts.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace {

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> texts(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|') {
      texts.emplace_back();
    } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
      texts.back() += '\n';
      ++i;
    } else {
      texts.back() += line[i];
    }
  }
  return texts;
}

bool append(engine::Table& table, const std::vector<std::string>& texts) {
  if (texts.size() > engine::field_info_list(table).size()) return false;
  if (engine::is_error(engine::record_append_start(table, 0)) || engine::is_error(engine::record_blank(table))) {
    return false;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    engine::Field* field = engine::field_by_number(table, static_cast<int>(i) + 1);
    if (field == nullptr || engine::is_error(engine::field_assign_memo(*field, texts[i]))) return false;
  }
  return !engine::is_error(engine::record_append(table));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: table_append TABLE < rows\n", stderr);
    return 1;
  }
  engine::EngineContext ctx;
  engine::Table* table = engine::table_open(ctx, argv[1]);
  if (table == nullptr) return 1;
  std::string line;
  int status = 0;
  while (status == 0 && std::getline(std::cin, line)) {
    if (!append(*table, split_fields(line))) status = 1;
  }
  if (engine::is_error(engine::table_close(table))) status = 1;
  return status;
}
