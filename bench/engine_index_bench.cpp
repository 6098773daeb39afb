// Index files of the engine, each beside a baseline in the same run.
//
// A synthetic link table of 1,000,000 rows carries the four tags of the link table. The index
// creation runs beside std::sort of the same keys (the sort the creation itself needs), seeks run
// on the 20-character identifier tag, appends keep the four tags current, and an ordered walk of
// a tag runs beside the plain scan of the same table in record order.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <ranges>
#include <string>
#include <vector>

#include "bench/bench_context.h"
#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"

namespace {

namespace fs = std::filesystem;

constexpr long kLinkRows = 1'000'000;
constexpr long kAppendBase = 100'000;

using bench::kLinkFields;

std::vector<engine::TagDefinition> link_tags() {
  const std::pair<const char*, const char*> tags[] = {
      {"SPSBNEN", "PRODUCT_ID + CAT_ID + SYMPTOM_ID"},
      {"SCSBNEN", "CAT_ID + SYMPTOM_ID"},
      {"SPCBNEN", "PRODUCT_ID + CURE_ID"},
      {"SCIBNEN", "CURE_ID"},
  };
  std::vector<engine::TagDefinition> list;
  for (const auto& [name, expression] : tags) {
    engine::TagDefinition tag;
    tag.name = name;
    tag.key_expression = expression;
    list.push_back(tag);
  }
  return list;
}

// The fields of one synthetic link row: 50,000 identifiers, 8 categories, 400 symptoms.
struct LinkRow {
  std::string product, category, symptom, cure;
};

LinkRow link_row(std::mt19937& random) {
  char product[24], symptom[8], cure[8];
  std::snprintf(product, sizeof product, "PRD-%05u", static_cast<unsigned>(random() % 50000));
  std::snprintf(symptom, sizeof symptom, "%04u", static_cast<unsigned>(9000 + random() % 400));
  std::snprintf(cure, sizeof cure, "%06u", static_cast<unsigned>(random() % 1000000));
  return {product, std::string(1, static_cast<char>('A' + random() % 8)), symptom, cure};
}

engine::EngineContext& context() {
  engine::EngineContext& ctx = bench::engine_context("index-bench");
  ctx.create_fails_if_exists = false;  // index_create runs over and over
  return ctx;
}

// Appends the row that next_row gives, count times.
template <typename NextRow>
void append_each(engine::Table& table, long count, NextRow next_row) {
  static_cast<void>(engine::record_append_start(table, 0));
  engine::Field* fields[] = {engine::field_by_number(table, 1), engine::field_by_number(table, 2),
                             engine::field_by_number(table, 3), engine::field_by_number(table, 4)};
  for (long i = 0; i < count; ++i) {
    const LinkRow& row = next_row(i);
    static_cast<void>(engine::record_blank(table));
    static_cast<void>(engine::field_assign_string(*fields[0], row.product));
    static_cast<void>(engine::field_assign_string(*fields[1], row.category));
    static_cast<void>(engine::field_assign_string(*fields[2], row.symptom));
    static_cast<void>(engine::field_assign_string(*fields[3], row.cure));
    static_cast<void>(engine::record_append(table));
  }
}

void append_links(engine::Table& table, long count, std::mt19937& random) {
  LinkRow row;
  append_each(table, count, [&](long) -> const LinkRow& { return row = link_row(random); });
}

std::vector<LinkRow> link_rows(long count, std::mt19937& random) {
  std::vector<LinkRow> rows;
  for (long i = 0; i < count; ++i) rows.push_back(link_row(random));
  return rows;
}

// The 1,000,000-row link table with its index file, written once; left open.
engine::Table& link_table() {
  static engine::Table* table = nullptr;
  if (table == nullptr) {
    std::mt19937 random(1);
    table = engine::table_create(context(), "SCDBNEN", kLinkFields);
    append_links(*table, kLinkRows, random);
    static_cast<void>(engine::index_create(*table, "", link_tags()));
  }
  return *table;
}

// The keys of the four tags for every row, as the index creation gathers them.
struct TagKeys {
  std::size_t length = 0;
  std::string bytes;
};

const std::vector<TagKeys>& link_keys() {
  static std::vector<TagKeys> keys;
  if (keys.empty()) {
    engine::Table& table = link_table();
    static_cast<void>(engine::tag_select(table, nullptr));
    const std::vector<std::vector<int>> parts = {{1, 2, 3}, {2, 3}, {1, 4}, {4}};
    keys.resize(parts.size());
    for (std::size_t t = 0; t < parts.size(); ++t) {
      for (const int field : parts[t]) keys[t].length += kLinkFields[field - 1].length;
    }
    for (auto r = engine::table_top(table); r == engine::ResultCode::kSuccess;
         r = engine::table_skip(table, 1)) {
      for (std::size_t t = 0; t < parts.size(); ++t) {
        for (const int field : parts[t]) {
          keys[t].bytes += engine::field_get_string(*engine::field_by_number(table, field));
        }
      }
    }
  }
  return keys;
}

// The rows in the order of the tag's entries: by key bytes, then row, as the creation sorts.
std::vector<uint32_t> rows_in_key_order(const TagKeys& tag) {
  std::vector<uint32_t> order(kLinkRows);
  std::iota(order.begin(), order.end(), 0u);
  const char* base = tag.bytes.data();
  const std::size_t length = tag.length;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int c = std::memcmp(base + a * length, base + b * length, length);
    return c != 0 ? c < 0 : a < b;
  });
  return order;
}

// Baseline: std::sort of the keys of the four tags by (key bytes, row), as the creation sorts.
void BM_SortTagKeys(benchmark::State& state) {
  const auto& keys = link_keys();
  for (auto _ : state) {
    for (const TagKeys& tag : keys) benchmark::DoNotOptimize(rows_in_key_order(tag).data());
  }
  state.SetItemsProcessed(state.iterations() * kLinkRows);
}
BENCHMARK(BM_SortTagKeys)->Unit(benchmark::kMillisecond);

// index_create of the four tags on the 1,000,000 rows (reading the records, sorting, building
// the trees bottom-up, writing the file beside and renaming it over the old one).
void BM_IndexCreate(benchmark::State& state) {
  engine::Table& table = link_table();
  const auto tags = link_tags();
  for (auto _ : state) {
    engine::Index* index = engine::index_create(table, "SCDBNEW", tags);
    state.PauseTiming();
    static_cast<void>(engine::index_close(index));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinkRows);
}
BENCHMARK(BM_IndexCreate)->Unit(benchmark::kMillisecond);

// The 4,096 random identifiers the seeks look for, in their stored 20-character form.
std::vector<std::string> seek_keys() {
  std::mt19937 random(2);
  std::vector<std::string> keys(4096);
  for (auto& key : keys) {
    key = link_row(random).product;
    key.resize(20, ' ');
  }
  return keys;
}

// Random seeks on the 20-character identifier tag: the stored form of an identifier, found or
// followed by the next greater one; the table stands on the record afterwards.
void BM_SeekIdentifier(benchmark::State& state) {
  engine::Table& table = link_table();
  static_cast<void>(engine::tag_select(table, engine::tag_find(table, "SPCBNEN")));
  const auto keys = seek_keys();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::table_seek(table, keys[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekIdentifier);

// Baseline: the binary search of std::lower_bound (as std::ranges::partition_point over the
// positions, so that only the keys are read) for the same identifiers over the sorted keys of the
// same tag (PRODUCT_ID + CURE_ID, 26 bytes, by key bytes then row), compared over the identifier.
void BM_LowerBoundIdentifier(benchmark::State& state) {
  const TagKeys& tag = link_keys()[2];
  const std::size_t length = tag.length;
  const std::vector<uint32_t> order = rows_in_key_order(tag);
  const char* unsorted = tag.bytes.data();
  std::string sorted;
  sorted.reserve(tag.bytes.size());
  for (const uint32_t row : order) sorted.append(unsorted + row * length, length);
  const auto keys = seek_keys();
  const auto rows = std::views::iota(std::size_t{0}, static_cast<std::size_t>(kLinkRows));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[i++ & 4095];
    benchmark::DoNotOptimize(*std::ranges::partition_point(rows, [&](std::size_t at) {
      return std::memcmp(sorted.data() + at * length, key.data(), key.size()) < 0;
    }));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LowerBoundIdentifier);

// The same seeks on the tag alone, without moving the table onto the record.
void BM_SeekIdentifierTagOnly(benchmark::State& state) {
  engine::Tag* tag = engine::tag_find(link_table(), "SPCBNEN");
  const auto keys = seek_keys();
  engine::detail::TagEntry entry;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tag->seek(keys[i++ & 4095], entry));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekIdentifierTagOnly);

// What a lookup of the interactive program costs: open the table with its index file, find and
// select the tag, seek an identifier, close. The index file is read only as far as the seek goes.
void BM_OpenSeekClose(benchmark::State& state) {
  static_cast<void>(link_table());
  std::mt19937 random(4);
  for (auto _ : state) {
    std::string key = link_row(random).product;
    key.resize(20, ' ');
    engine::Table* table = engine::table_open(context(), "SCDBNEN");
    static_cast<void>(engine::index_open(*table, ""));
    static_cast<void>(engine::tag_select(*table, engine::tag_find(*table, "SPSBNEN")));
    benchmark::DoNotOptimize(engine::table_seek(*table, key));
    static_cast<void>(engine::table_close(table));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenSeekClose)->Unit(benchmark::kMicrosecond);

// The process's anonymous memory (RssAnon), in MB, after free memory went back to the system:
// what the process holds itself, without the pages of the files it maps.
double held_megabytes() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::stod(line.substr(8)) / 1024.0;
  }
  return 0;
}

// Appends (the first argument) with the four tags open, to a table of the second argument's rows
// and its index file, made before and outside the measured time, as are the rows appended.
// MB_held: the memory the process holds for the table and its index file at the end of the
// appends (more than before the table was made, the rows to append not counted).
void BM_AppendWithFourTags(benchmark::State& state) {
  std::mt19937 random(3);
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<LinkRow> rows = link_rows(state.range(0), random);
    const double before = held_megabytes();
    engine::Table* table = engine::table_create(context(), "APPBNEN", kLinkFields);
    append_links(*table, state.range(1), random);
    static_cast<void>(engine::index_create(*table, "", link_tags()));
    state.ResumeTiming();
    append_each(*table, state.range(0), [&](long i) -> const LinkRow& { return rows[i]; });
    state.PauseTiming();
    held = held_megabytes() - before;
    static_cast<void>(engine::table_close(table));
    fs::remove("APPBNEN.DBF");
    fs::remove("APPBNEN.MDX");
    state.ResumeTiming();
  }
  state.counters["MB_held"] = held;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendWithFourTags)
    ->Args({100'000, kAppendBase})
    ->Args({100'000, kLinkRows})
    ->Unit(benchmark::kMillisecond);

// The four tags' keys of a row at the fields' full widths, each followed by the row number
// (big-endian), so that the keys sort as a tag orders its entries.
std::array<std::string, 4> ordered_keys(const LinkRow& row, uint32_t recno) {
  const auto field = [](const std::string& text, std::size_t width) {
    std::string stored = text;
    stored.resize(width, ' ');
    return stored;
  };
  const std::string product = field(row.product, 20);
  const std::string category = field(row.category, 3);
  const std::string symptom = field(row.symptom, 4);
  const std::string cure = field(row.cure, 6);
  std::array<std::string, 4> keys = {product + category + symptom, category + symptom,
                                     product + cure, cure};
  for (std::string& key : keys) {
    for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<char>(recno >> shift));
  }
  return keys;
}

// An in-memory B+tree of fixed-length entries (a tag's key and the row number, compared as bytes)
// in nodes of as many entries as the index file's 1 KiB blocks hold. As in the index file, key i
// of an interior node is the highest entry of child i, and its last child has no key.
class MemoryTree {
 public:
  explicit MemoryTree(std::size_t entry_length)
      : length_(entry_length), capacity_((1024 - 8) / ((entry_length + 3) / 4 * 4)) {
    nodes_.push_back(make_node(true));
  }

  void insert(const char* entry) {
    path_.clear();
    uint32_t at = root_;
    for (;;) {
      Node& node = nodes_[at];
      const uint32_t i = first_not_below(node, entry);
      path_.push_back({at, i});
      if (node.leaf) break;
      at = node.children[i];
    }
    Node& leaf = nodes_[at];
    put(leaf, path_.back().index, entry);
    for (std::size_t level = path_.size(); level-- > 0 && nodes_[path_[level].node].n > capacity_;) {
      split(level);
    }
  }

 private:
  struct Node {
    bool leaf = true;
    uint32_t n = 0;
    std::vector<char> entries;        // n entries, room for one more
    std::vector<uint32_t> children;   // interior: n + 1
  };
  struct Step {
    uint32_t node;
    uint32_t index;
  };

  Node make_node(bool leaf) const {
    Node node;
    node.leaf = leaf;
    node.entries.resize((capacity_ + 1) * length_);
    return node;
  }
  const char* entry(const Node& node, uint32_t i) const { return node.entries.data() + i * length_; }
  uint32_t first_not_below(const Node& node, const char* wanted) const {
    uint32_t low = 0;
    uint32_t high = node.n;
    while (low < high) {
      const uint32_t middle = (low + high) / 2;
      if (std::memcmp(entry(node, middle), wanted, length_) < 0) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }
  void put(Node& node, uint32_t i, const char* value) {
    char* at = node.entries.data() + i * length_;
    std::memmove(at + length_, at, (node.n - i) * length_);
    std::memcpy(at, value, length_);
    ++node.n;
  }
  // The node at path_[level] holds one entry too many: its lower half moves to a new node, whose
  // highest entry goes into the parent before the old node.
  void split(std::size_t level) {
    const uint32_t old_at = path_[level].node;
    const uint32_t lower_at = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(make_node(nodes_[old_at].leaf));
    Node& old = nodes_[old_at];
    Node& lower = nodes_.back();
    const uint32_t half = old.n / 2;
    std::memcpy(lower.entries.data(), old.entries.data(), half * length_);
    lower.n = half;
    std::memcpy(separator_.data(), entry(old, half - 1), length_);
    if (!old.leaf) {
      // Children [0, half) go down; the key of child half - 1 goes up.
      lower.n = half - 1;
      lower.children.assign(old.children.begin(), old.children.begin() + half);
      old.children.erase(old.children.begin(), old.children.begin() + half);
    }
    std::memmove(old.entries.data(), entry(old, half), (old.n - half) * length_);
    old.n -= half;
    if (level == 0) {
      root_ = static_cast<uint32_t>(nodes_.size());
      nodes_.push_back(make_node(false));
      Node& root = nodes_.back();
      put(root, 0, separator_.data());
      root.children = {lower_at, old_at};
      return;
    }
    Node& parent = nodes_[path_[level - 1].node];
    put(parent, path_[level - 1].index, separator_.data());
    parent.children.insert(parent.children.begin() + path_[level - 1].index, lower_at);
  }

  std::size_t length_;
  std::size_t capacity_;
  std::vector<Node> nodes_;
  uint32_t root_ = 0;
  std::vector<Step> path_;
  std::vector<char> separator_ = std::vector<char>(length_);
};

// Baseline: the keys of the same rows inserted into four in-memory B+trees (MemoryTree) that hold
// the keys of the table's rows before, all made outside the measured time: the in-memory limit of
// the appends.
void BM_FourOrderedInserts(benchmark::State& state) {
  std::mt19937 random(3);
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::vector<MemoryTree> tags;
      uint32_t recno = 0;
      for (long i = 0; i < state.range(1); ++i) {
        const auto keys = ordered_keys(link_row(random), ++recno);
        if (tags.empty()) {
          for (const std::string& key : keys) tags.emplace_back(key.size());
        }
        for (std::size_t t = 0; t < tags.size(); ++t) tags[t].insert(keys[t].data());
      }
      std::vector<std::array<std::string, 4>> appended;
      for (long i = 0; i < state.range(0); ++i) {
        appended.push_back(ordered_keys(link_row(random), ++recno));
      }
      state.ResumeTiming();
      for (const auto& keys : appended) {
        for (std::size_t t = 0; t < tags.size(); ++t) tags[t].insert(keys[t].data());
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FourOrderedInserts)
    ->Args({100'000, kAppendBase})
    ->Args({100'000, kLinkRows})
    ->Unit(benchmark::kMillisecond);

// Reads two fields of every row from table_top through table_skip(1), in the given tag's order
// (null: record order).
void walk_reading_two_fields(benchmark::State& state, const char* tag_name) {
  engine::Table& table = link_table();
  static_cast<void>(
      engine::tag_select(table, tag_name ? engine::tag_find(table, tag_name) : nullptr));
  engine::Field* product = engine::field_by_number(table, 1);
  engine::Field* cure = engine::field_by_number(table, 4);
  for (auto _ : state) {
    std::size_t sum = 0;
    for (auto r = engine::table_top(table); r == engine::ResultCode::kSuccess;
         r = engine::table_skip(table, 1)) {
      sum += engine::field_get_string(*product)[4] + engine::field_get_string(*cure)[5];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLinkRows);
}

// Baseline: the plain scan in record order.
void BM_ScanRecordOrder(benchmark::State& state) { walk_reading_two_fields(state, nullptr); }
BENCHMARK(BM_ScanRecordOrder)->Unit(benchmark::kMillisecond);

// Baseline: the same records held in memory, walked in the order of the CURE_ID tag (by key,
// then row) reading the same two fields: what a walk in tag order costs without an engine.
void BM_WalkSortedInMemory(benchmark::State& state) {
  engine::Table& table = link_table();
  static_cast<void>(engine::tag_select(table, nullptr));
  // Each record as the file holds it: the deletion flag, then the fields at their full widths.
  std::size_t length = 1;
  for (const auto& field : kLinkFields) length += field.length;
  std::string records;
  records.reserve(kLinkRows * length);
  for (auto r = engine::table_top(table); r == engine::ResultCode::kSuccess;
       r = engine::table_skip(table, 1)) {
    records += ' ';
    for (int f = 1; f <= static_cast<int>(kLinkFields.size()); ++f) {
      records += engine::field_get_string(*engine::field_by_number(table, f));
    }
  }
  const std::vector<uint32_t> order = rows_in_key_order(link_keys()[3]);
  const std::size_t product = 1;
  const std::size_t cure = std::size_t{1} + kLinkFields[0].length + kLinkFields[1].length + kLinkFields[2].length;
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const uint32_t row : order) {
      const char* record = records.data() + row * length;
      sum += record[product + 4] + record[cure + 5];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLinkRows);
}
BENCHMARK(BM_WalkSortedInMemory)->Unit(benchmark::kMillisecond);

void BM_WalkTagOrder(benchmark::State& state) { walk_reading_two_fields(state, "SCIBNEN"); }
BENCHMARK(BM_WalkTagOrder)->Unit(benchmark::kMillisecond);

}  // namespace
