// A table with a memo field and an index file, changed by a random sequence of operations, for
// the crash test (crash_check.py), which kills `run` after one of its writes.
//
//   crash_tool run SEED OPS [KILL_AFTER]
//     creates CR.DBF, CR.DBT and CR.MDX in the current directory and performs OPS operations,
//     writing "done N" to standard output after the setup (N = 0) and after each operation; with
//     KILL_AFTER, the run kills itself (SIGKILL) right after operation KILL_AFTER returned.
//   crash_tool check SEED OPS DONE [exact]
//     opens what a run killed after DONE operations left, for writing: the table must hold what
//     DONE or DONE + 1 operations give (with exact, what DONE give), with every tag current and
//     every memo readable. Then it
//     performs more operations on it, closes, reads everything back, and writes what the
//     independent readers must find: CR.want.txt (a "recno deleted ID KEY memo-hex" line per
//     record) and CR.TAG.want.txt (index_dump's "key recno" lines) for each tag.
// Exit status 0 when everything held; otherwise a line on standard error says what did not.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"

namespace {

using engine::ResultCode;

const std::vector<engine::FieldInfo> kFields = {
    {"ID", 'C', 6, 0}, {"KEY", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
const std::vector<engine::TagDefinition> kTags = {
    {"BYKEY", "KEY", "", engine::kDuplicatesKept, 0},
    {"BYKEYID", "KEY + ID", "", engine::kDuplicatesKept, 0},
};

struct Row {
  std::string id;
  std::string key;
  std::string note;
  bool deleted = false;
  bool operator==(const Row&) const = default;
};

// One operation of the sequence, with what it writes.
struct Operation {
  enum Kind { kAppend, kChangeKey, kChangeNote, kDelete, kPack, kRebuild, kReopen };
  Kind kind = kAppend;
  std::size_t target = 0;  // a record index, taken modulo the record count
  std::string id;          // of an appended record
  std::string key;         // of an appended record or a key change
  std::string text;        // the memo of an appended record or a memo change
};

class Sequence {
 public:
  explicit Sequence(unsigned seed) : random_(seed) {}

  Operation next(std::size_t rows) {
    const uint32_t pick = draw() % 100;
    Operation op;
    op.target = draw();
    op.key = key();
    op.text = note();
    if (rows == 0 || pick < 40) {
      op.kind = Operation::kAppend;
      op.id = std::to_string(100000 + serial_++);
    } else if (pick < 60) {
      op.kind = Operation::kChangeKey;
    } else if (pick < 75) {
      op.kind = Operation::kChangeNote;
    } else if (pick < 88) {
      op.kind = Operation::kDelete;
    } else if (pick < 93) {
      op.kind = Operation::kPack;
    } else if (pick < 97) {
      op.kind = Operation::kRebuild;
    } else {
      op.kind = Operation::kReopen;
    }
    return op;
  }

 private:
  uint32_t draw() { return static_cast<uint32_t>(random_()); }
  std::string key() { return "K" + std::to_string(draw() % 12); }
  std::string note() {
    // Empty, short, or several blocks long: rewrites fit their blocks or move to the end.
    const std::size_t size = std::vector<std::size_t>{0, 20, 300, 700, 1500}[draw() % 5];
    std::string text(size, ' ');
    for (char& c : text) c = static_cast<char>('a' + draw() % 26);
    return text;
  }

  std::mt19937 random_;
  int serial_ = 0;
};

// The model: what the table holds after the operations.
void apply_to_model(std::vector<Row>& rows, const Operation& op) {
  switch (op.kind) {
    case Operation::kAppend: rows.push_back({op.id, op.key, op.text}); break;
    case Operation::kChangeKey: rows[op.target % rows.size()].key = op.key; break;
    case Operation::kChangeNote: rows[op.target % rows.size()].note = op.text; break;
    case Operation::kDelete: rows[op.target % rows.size()].deleted = true; break;
    case Operation::kPack:
      rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.deleted; }),
                 rows.end());
      break;
    case Operation::kRebuild:
    case Operation::kReopen: break;
  }
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

class Session {
 public:
  Session() {
    engine::engine_init(ctx_);
    ctx_.auto_index_open = false;
  }
  ~Session() { engine::engine_free(ctx_); }

  bool create() {
    table_ = engine::table_create(ctx_, "CR", kFields);
    index_ = table_ != nullptr ? engine::index_create(*table_, "", kTags) : nullptr;
    return index_ != nullptr;
  }
  bool open() {
    table_ = engine::table_open(ctx_, "CR");
    index_ = table_ != nullptr ? engine::index_open(*table_, "") : nullptr;
    return index_ != nullptr;
  }
  bool close() {
    const bool closed = engine::table_close(table_) == ResultCode::kSuccess;
    table_ = nullptr;
    return closed;
  }
  engine::Table& table() { return *table_; }
  engine::EngineContext& context() { return ctx_; }

  bool go_to(std::size_t index) {
    static_cast<void>(engine::tag_select(*table_, nullptr));
    return engine::table_top(*table_) == ResultCode::kSuccess &&
           engine::table_skip(*table_, static_cast<long>(index)) == ResultCode::kSuccess;
  }

  bool perform(const Operation& op, std::size_t rows) {
    engine::Field& key = *engine::field_by_name(*table_, "KEY");
    engine::Field& note = *engine::field_by_name(*table_, "NOTE");
    const std::size_t target = rows == 0 ? 0 : op.target % rows;
    switch (op.kind) {
      case Operation::kAppend:
        return engine::record_append_start(*table_, 0) == ResultCode::kSuccess &&
               engine::record_blank(*table_) == ResultCode::kSuccess &&
               engine::field_assign_string(*engine::field_by_name(*table_, "ID"), op.id) ==
                   ResultCode::kSuccess &&
               engine::field_assign_string(key, op.key) == ResultCode::kSuccess &&
               engine::field_assign_memo(note, op.text) == ResultCode::kSuccess &&
               engine::record_append(*table_) == ResultCode::kSuccess;
      case Operation::kChangeKey:
        return go_to(target) &&
               engine::field_assign_string(key, op.key) == ResultCode::kSuccess &&
               engine::table_skip(*table_, 0) == ResultCode::kSuccess;
      case Operation::kChangeNote:
        return go_to(target) && engine::field_assign_memo(note, op.text) == ResultCode::kSuccess &&
               engine::table_skip(*table_, 0) == ResultCode::kSuccess;
      case Operation::kDelete:
        return go_to(target) && engine::record_delete(*table_) == ResultCode::kSuccess &&
               engine::table_skip(*table_, 0) == ResultCode::kSuccess;
      case Operation::kPack: return engine::table_pack(*table_) == ResultCode::kSuccess;
      case Operation::kRebuild:
        return engine::index_rebuild(*index_) == ResultCode::kSuccess;
      case Operation::kReopen: return close() && open();
    }
    return false;
  }

  // Every record with its memo text, in record order.
  bool read(std::vector<Row>& rows) {
    rows.clear();
    static_cast<void>(engine::tag_select(*table_, nullptr));
    for (ResultCode r = engine::table_top(*table_); r == ResultCode::kSuccess;
         r = engine::table_skip(*table_, 1)) {
      rows.push_back({std::string(engine::field_get_string(*engine::field_by_name(*table_, "ID"))),
                      std::string(engine::field_get_string(*engine::field_by_name(*table_, "KEY"))),
                      std::string(engine::field_get_memo(*engine::field_by_name(*table_, "NOTE"))),
                      engine::record_deleted(*table_)});
    }
    return engine::error_code(ctx_) == ResultCode::kSuccess;
  }

 private:
  engine::EngineContext ctx_;
  engine::Table* table_ = nullptr;
  engine::Index* index_ = nullptr;
};

void report_done(int n) {
  const std::string line = "done " + std::to_string(n) + "\n";
  static_cast<void>(::write(1, line.data(), line.size()));
}

// The rows as the table stores them: fields at their full widths.
std::vector<Row> stored_form(std::vector<Row> rows) {
  for (Row& row : rows) {
    row.id = padded(row.id, 6);
    row.key = padded(row.key, 4);
  }
  return rows;
}

// The entries each tag must hold for these rows: (key, recno) sorted.
std::vector<std::vector<std::pair<std::string, uint32_t>>> expected_tags(
    const std::vector<Row>& rows) {
  std::vector<std::vector<std::pair<std::string, uint32_t>>> tags(2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto recno = static_cast<uint32_t>(i + 1);
    tags[0].emplace_back(padded(rows[i].key, 4), recno);
    tags[1].emplace_back(padded(rows[i].key, 4) + padded(rows[i].id, 6), recno);
  }
  for (auto& tag : tags) std::sort(tag.begin(), tag.end());
  return tags;
}

bool tags_hold(engine::Table& table, const std::vector<Row>& rows, const char* when) {
  const auto expected = expected_tags(rows);
  for (std::size_t t = 0; t < kTags.size(); ++t) {
    engine::Tag* tag = engine::tag_find(table, kTags[t].name);
    if (tag == nullptr) return false;
    std::vector<std::pair<std::string, uint32_t>> walked;
    engine::detail::TagEntry entry;
    for (ResultCode r = tag->first(entry); r == ResultCode::kSuccess; r = tag->next(entry, entry)) {
      walked.emplace_back(entry.key, entry.recno);
    }
    if (walked != expected[t]) {
      std::fprintf(stderr, "%s: tag %s holds %zu entries, not the %zu of the records\n", when,
                   kTags[t].name.c_str(), walked.size(), expected[t].size());
      return false;
    }
  }
  return true;
}

std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

void write_wanted(const std::vector<Row>& rows) {
  std::ofstream records("CR.want.txt", std::ios::binary);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    records << i + 1 << ' ' << (rows[i].deleted ? 1 : 0) << ' ' << hex(rows[i].id) << ' '
            << hex(rows[i].key) << ' ' << hex(rows[i].note) << '\n';
  }
  const auto tags = expected_tags(rows);
  for (std::size_t t = 0; t < kTags.size(); ++t) {
    std::ofstream out("CR." + kTags[t].name + ".want.txt", std::ios::binary);
    for (const auto& [key, recno] : tags[t]) out << key << ' ' << recno << '\n';
  }
}

// Reports operation n done, and ends the process as kill -9 would when n is kill_after.
void operation_done(int n, int kill_after) {
  report_done(n);
  if (n == kill_after) ::raise(SIGKILL);
}

int run(unsigned seed, int count, int kill_after) {
  Session session;
  if (!session.create()) return 1;
  operation_done(0, kill_after);
  Sequence sequence(seed);
  std::vector<Row> rows;
  for (int n = 1; n <= count; ++n) {
    const Operation op = sequence.next(rows.size());
    if (!session.perform(op, rows.size())) return 1;
    apply_to_model(rows, op);
    operation_done(n, kill_after);
  }
  return session.close() ? 0 : 1;
}

// A pack killed part way has moved some live records down over the records it removes: the live
// records are all there in their order, and every deleted record is one the pack removes.
bool packed_part_way(const std::vector<Row>& found, const std::vector<Row>& before) {
  const auto live = [](const std::vector<Row>& rows) {
    std::vector<Row> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
                 [](const Row& r) { return !r.deleted; });
    return kept;
  };
  return live(found) == live(before) &&
         std::all_of(found.begin(), found.end(), [&](const Row& row) {
           return !row.deleted || std::find(before.begin(), before.end(), row) != before.end();
         });
}

int check(unsigned seed, int count, int done, bool exact) {
  // The model after `done` operations and after one more.
  std::vector<Row> model;
  std::vector<Row> one_more;
  bool next_is_pack = false;
  Sequence sequence(seed);
  for (int n = 1; n <= std::min(done + 1, count); ++n) {
    const Operation op = sequence.next(model.size());
    if (n == done + 1) {
      one_more = model;
      next_is_pack = op.kind == Operation::kPack;
    }
    apply_to_model(n <= done ? model : one_more, op);
  }
  if (done >= count) one_more = model;
  if (exact) {
    one_more = model;
    next_is_pack = false;
  }

  Session session;
  if (!session.open()) {
    std::fprintf(stderr, "the table or its index file does not open: %d\n",
                 static_cast<int>(engine::error_code(session.context())));
    return 1;
  }
  std::vector<Row> found;
  if (!session.read(found)) {
    std::fprintf(stderr, "the records do not read: %d\n",
                 static_cast<int>(engine::error_code(session.context())));
    return 1;
  }
  if (found == stored_form(model)) {
    found = model;
  } else if (found == stored_form(one_more)) {
    found = one_more;
  } else if (!next_is_pack || !packed_part_way(found, stored_form(model))) {
    std::fprintf(stderr, "the table holds neither %d nor %d operations' records\n", done, done + 1);
    return 1;
  }
  if (!tags_hold(session.table(), found, "after the kill")) return 1;

  // Written again: the files take more changes of every kind.
  std::vector<Row> rows = found;
  Sequence again(seed + 1000);
  for (int n = 0; n < 12; ++n) {
    Operation op = again.next(rows.size());
    if (!session.perform(op, rows.size())) {
      std::fprintf(stderr, "a change after the kill failed: %d\n",
                   static_cast<int>(engine::error_code(session.context())));
      return 1;
    }
    apply_to_model(rows, op);
  }
  if (!session.close() || !session.open()) return 1;
  if (!session.read(found) || found != stored_form(rows) ||
      !tags_hold(session.table(), rows, "written again")) {
    std::fprintf(stderr, "the files written again do not read back as written\n");
    return 1;
  }
  write_wanted(stored_form(rows));
  return session.close() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "run" && (argc == 4 || argc == 5)) {
    return run(static_cast<unsigned>(std::stoul(argv[2])), std::stoi(argv[3]),
               argc == 5 ? std::stoi(argv[4]) : -1);
  }
  if (mode == "check" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "exact"))) {
    return check(static_cast<unsigned>(std::stoul(argv[2])), std::stoi(argv[3]),
                 std::stoi(argv[4]), argc == 6);
  }
  std::fprintf(stderr, "usage: %s run SEED OPS [KILL_AFTER] | check SEED OPS DONE [exact]\n",
               argv[0]);
  return 2;
}
