// The engine's side of the compatibility test (compat_check.py):
//   engine_compat_tool write        writes the test tables into the current directory, each with
//                                   BASE.want.txt: the records it was given, in the form of the
//                                   reference records files
//   engine_compat_tool dump BASE    prints the records of BASE.DBF as the engine reads them, in
//                                   the same form
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using engine::FieldInfo;
using engine::ResultCode;
using engine::Table;

// The escapes of the reference records files: "\\", "\|", "\r", "\n", "\t", "\xHH".
std::string escape(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    // Where char is signed, a byte such as 0x8E would be negative and print below as FFFFFF8E
    // instead of 8E.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '|') {
      out += '\\';
      out += ch;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      // The two digits are fixed because the reader of these files takes exactly two after "\x";
      // byte 0x1A becomes "\x1A".
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

// A stored field text as the records files show it: C without trailing blanks, the other types
// without blanks on either side.
std::string shown(char type, std::string_view stored) {
  const auto last = stored.find_last_not_of(' ');
  if (last == std::string_view::npos) return "";
  stored = stored.substr(0, last + 1);
  if (type != 'C') stored.remove_prefix(stored.find_first_not_of(' '));
  return std::string(stored);
}

// The leading '#' marks the line as a comment for read_expected_records, so the column names never
// count as a record.
std::string header_line(const std::vector<FieldInfo>& fields) {
  std::string line = "# RECNO|DELETED";
  for (const FieldInfo& f : fields) line += "|" + f.name;
  return line + "\n";
}

// The records of an open table in the records-file form.
std::string records_text(Table& table) {
  const std::vector<FieldInfo> fields = engine::field_info_list(table);
  std::string text = header_line(fields);
  // Any code other than success ends the walk, an error as well as the end of the table. The text
  // may then be incomplete, so the caller has to look at the context's error code.
  for (ResultCode rc = engine::table_top(table); rc == ResultCode::kSuccess;
       rc = engine::table_skip(table, 1)) {
    text += std::to_string(engine::record_number(table)) + (engine::record_deleted(table) ? "|1" : "|0");
    // Field numbers start at 1, while `fields` is indexed from 0.
    for (int n = 1; n <= static_cast<int>(fields.size()); ++n) {
      engine::Field* field = engine::field_by_number(table, n);
      const char type = fields[static_cast<std::size_t>(n - 1)].type;
      // Memo text is escaped untrimmed, so its trailing blanks count in the comparison; other
      // types go through shown() first.
      text += "|" + escape(type == 'M' ? std::string(engine::field_get_memo(*field))
                                       : shown(type, engine::field_get_string(*field)));
    }
    text += "\n";
  }
  return text;
}

bool write_text(const std::string& path, const std::string& text) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose comes first in the condition so that the file is closed even after a short write. It
  // also reports a failure to flush buffered bytes.
  return std::fclose(out) == 0 && written;
}

// `values` may be shorter than the field list; make_table treats the missing trailing ones as
// empty.
struct Row {
  std::vector<std::string> values;  // in field order; memo fields take the memo text
  bool deleted = false;
};

// Creates BASE with the rows, then applies `edit` to the open table; writes BASE.want.txt from
// `want` (the rows as they must read afterwards).
bool make_table(engine::EngineContext& ctx, const std::string& base,
                const std::vector<FieldInfo>& fields, const std::vector<Row>& rows,
                void (*edit)(Table&), const std::vector<Row>& want) {
  Table* table = engine::table_create(ctx, base, fields);
  if (!table) return false;
  static_cast<void>(engine::record_append_start(*table, 0));
  for (const Row& row : rows) {
    // Each row starts from a blanked record, so fields the row gives no value for do not carry
    // over from the row before.
    static_cast<void>(engine::record_blank(*table));
    for (std::size_t i = 0; i < row.values.size(); ++i) {
      engine::Field* field = engine::field_by_number(*table, static_cast<int>(i + 1));
      if (fields[i].type == 'M') static_cast<void>(engine::field_assign_memo(*field, row.values[i]));
      else static_cast<void>(engine::field_assign_string(*field, row.values[i]));
    }
    static_cast<void>(engine::record_append(*table));
    // The deletion mark is set after the append, when the new record is in the table.
    if (row.deleted) static_cast<void>(engine::record_delete(*table));
  }
  if (edit) edit(*table);
  // The results of the single calls above are dropped; the close and the context's error code
  // decide here. The expected text is written only after this, so a failed table gets no new
  // BASE.want.txt.
  if (is_error(engine::table_close(table)) || is_error(engine::error_code(ctx))) return false;

  std::string text = header_line(fields);
  // Record numbers are counted from the position in `want`, so its rows must be in final table
  // order, without those a pack removed.
  long recno = 0;
  for (const Row& row : want) {
    text += std::to_string(++recno) + (row.deleted ? "|1" : "|0");
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string value = i < row.values.size() ? row.values[i] : "";
      // The given value gets the same trimming and escaping as records_text applies to a stored
      // one, so the two texts can be compared byte for byte.
      text += "|" + escape(fields[i].type == 'M' ? value : shown(fields[i].type, value));
    }
    text += "\n";
  }
  return write_text(base + ".want.txt", text);
}

const std::vector<FieldInfo> kPairFields = {{"P_PRD_ID", 'C', 20, 0}, {"S_PRD_ID", 'C', 20, 0}};
// DESCR, the memo, is the second field: values[1] of a row is its memo text, which write_tables
// relies on when it adjusts the expected rows.
const std::vector<FieldInfo> kCureFields = {
    {"CURE_ID", 'C', 6, 0},    {"DESCR", 'M', 10, 0},    {"CLASS", 'C', 1, 0},
    {"CHANGE_DAT", 'D', 8, 0}, {"EXP_STATUS", 'C', 1, 0}, {"PRICE", 'N', 10, 2},
    {"RATE", 'F', 12, 4},      {"DONE", 'L', 1, 0},
};

std::string lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + " of the cure text.\r\n";
  return text;
}

bool write_tables() {
  engine::EngineContext ctx;
  engine::engine_init(ctx);
  ctx.auto_index_open = false;

  // The literal "\x8E" is split from "BERGR" because B and E are hex digits and would be read as
  // part of the escape. That row is also the one created as deleted.
  const std::vector<Row> pairs = {
      {{"TV-100", "SEC-1"}},
      {{"", "ONLY-SECOND"}},
      {{"\x8E" "BERGR\x99SSE", ""}, true},
      {{"A-VERY-LONG-IDENTIFIER-CUT", "x"}},
  };
  std::vector<Row> pairs_want = pairs;
  // The field is 20 wide and the value given has 26 characters, so the last six are expected to be
  // lost.
  pairs_want[3].values[0] = "A-VERY-LONG-IDENTIFI";
  if (!make_table(ctx, "PAIRS", kPairFields, pairs, nullptr, pairs_want)) return false;

  // The memos cover empty, one byte, the neighbouring lengths 504 and 505, many lines, and bytes
  // outside printable text. The last two rows are there to be rewritten by the edit below.
  const std::vector<Row> cures = {
      {{"000001", "", "A", "20240309", "A", "12.50", "1.2500", "T"}},
      {{"000002", "x", "B", "", "", "", "", "F"}},
      {{"000003", std::string(504, 'a'), "A", "19991231", "E", "-3.00", "", ""}},
      {{"000004", std::string(505, 'b'), "", "20000229", "", "", "", "?"}},
      {{"900001", lines(80), "A", "20240101", "A", "", "", ""}},
      {{"900002", std::string("bytes \x1A and \x8D and \x1A\x1A inside", 27), "", "", "", "", "", ""}},
      {{"900003", "to be rewritten longer", "", "", "", "", "", ""}},
      {{"900004", lines(10), "", "", "", "", "", ""}},
  };
  std::vector<Row> cures_want = cures;
  // These changes mirror `rewrite` and must be kept in step with it: indexes 6, 7 and 1 are
  // records 7, 8 and 2.
  cures_want[6].values[1] = lines(30);
  cures_want[7].values[1] = "shorter now";
  cures_want[1].deleted = true;
  // The skips are relative: from record 1 to 2, which is deleted, then 5 on to 7, whose memo grows
  // from 22 to 801 bytes, then to 8, whose memo shrinks from 261 to 11. The lambda captures
  // nothing, as make_table takes a plain function pointer.
  const auto rewrite = [](Table& table) {
    static_cast<void>(engine::table_top(table));
    static_cast<void>(engine::table_skip(table, 1));
    static_cast<void>(engine::record_delete(table));
    static_cast<void>(engine::table_skip(table, 5));
    static_cast<void>(engine::field_assign_memo(*engine::field_by_name(table, "DESCR"), lines(30)));
    static_cast<void>(engine::table_skip(table, 1));
    static_cast<void>(engine::field_assign_memo(*engine::field_by_name(table, "DESCR"), "shorter now"));
  };
  if (!make_table(ctx, "CURES", kCureFields, cures, rewrite, cures_want)) return false;

  const auto delete_and_pack = [](Table& table) {
    static_cast<void>(engine::table_top(table));
    // Skips of 0 and then 2 from the top delete records 1 and 3. Deleting only marks a record, so
    // the positions hold until the pack.
    for (const long skip : {0, 2}) {
      static_cast<void>(engine::table_skip(table, skip));
      static_cast<void>(engine::record_delete(table));
    }
    static_cast<void>(engine::table_pack(table));
  };
  const std::vector<Row> before_pack = {
      {{"000010", "gone"}}, {{"000011", "stays 1"}}, {{"000012", "gone too"}},
      {{"000013", lines(20)}}, {{"000014", "stays 3"}}};
  // Records 2, 4 and 5 survive and are renumbered 1, 2 and 3.
  const std::vector<Row> after_pack = {before_pack[1], before_pack[3], before_pack[4]};
  return make_table(ctx, "PACKED", kCureFields, before_pack, delete_and_pack, after_pack) &&
         engine::table_close_all(ctx) == 0;
}

int dump_table(std::string_view base) {
  engine::EngineContext ctx;
  engine::engine_init(ctx);
  ctx.auto_index_open = false;
  // Set before table_open so that it applies to this table: a dump only reads.
  ctx.read_only_open = true;
  Table* table = engine::table_open(ctx, base);
  if (!table) return 1;
  const std::string text = records_text(*table);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // The text is printed even when reading stopped on an error; the exit status tells the caller
  // not to rely on it.
  return is_error(engine::error_code(ctx)) ? 1 : 0;
}

}  // namespace

// Exit status 0 means success, 1 that the engine or a file failed, and 2 a wrong command line.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "write") return write_tables() ? 0 : 1;
  if (args.size() == 2 && args[0] == "dump") return dump_table(args[1]);
  std::fputs("usage: engine_compat_tool write | dump BASE\n", stderr);
  return 2;
}
