// Test helpers for the index code: records held in memory as a RecordSource, tag definitions,
// and the walk of a tag as a list of entries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/detail/index_file.h"

namespace engine::detail {

inline bool operator==(const TagEntry& a, const TagEntry& b) {
  return a.key == b.key && a.recno == b.recno;
}

inline std::ostream& operator<<(std::ostream& out, const TagEntry& entry) {
  return out << '"' << entry.key << "\" " << entry.recno;
}

}  // namespace engine::detail

namespace engine::testing {

using detail::FieldLayout;
using detail::RecordLayout;
using detail::RecordSource;
using detail::RecordVisitor;
using detail::TagEntry;

// Records of C fields, kept in memory; record bytes are the deletion flag and the fields.
class MemoryRecords final : public RecordSource {
 public:
  // fields: (name, width) pairs of C fields.
  explicit MemoryRecords(const std::vector<std::pair<std::string, uint32_t>>& fields) {
    layout_.record_length = 1;
    for (const auto& [name, width] : fields) {
      layout_.fields.push_back(FieldLayout{name, 'C', layout_.record_length, width});
      layout_.record_length += width;
    }
  }

  // A record of the given field texts (padded or cut to their widths).
  std::string make(const std::vector<std::string>& values) const {
    std::string record(layout_.record_length, ' ');
    for (std::size_t i = 0; i < values.size() && i < layout_.fields.size(); ++i) {
      const FieldLayout& field = layout_.fields[i];
      record.replace(field.offset, std::min<std::size_t>(values[i].size(), field.length),
                     values[i].substr(0, field.length));
    }
    return record;
  }
  uint32_t append(const std::vector<std::string>& values) {
    records.push_back(make(values));
    return static_cast<uint32_t>(records.size());
  }

  const RecordLayout& layout() const override { return layout_; }
  ResultCode for_each_record(const RecordVisitor& visit) override {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const ResultCode result = visit(static_cast<uint32_t>(i + 1), records[i]);
      if (result != ResultCode::kSuccess) return result;
    }
    return ResultCode::kSuccess;
  }
  ResultCode latch(ResultCode code, std::string_view) override {
    if (latched == ResultCode::kSuccess) latched = code;
    return code;
  }

  std::vector<std::string> records;
  ResultCode latched = ResultCode::kSuccess;

 private:
  RecordLayout layout_;
};

// A tag definition without filter, ascending.
inline TagDefinition definition(std::string name, std::string expression,
                                int16_t duplicates = kDuplicatesKept) {
  TagDefinition tag;
  tag.name = std::move(name);
  tag.key_expression = std::move(expression);
  tag.duplicates = duplicates;
  return tag;
}

// Every entry of the tag, first to last, through the Tag interface.
inline std::vector<TagEntry> walk_forward(Tag& tag) {
  std::vector<TagEntry> entries;
  TagEntry entry;
  for (ResultCode r = tag.first(entry); r == ResultCode::kSuccess; r = tag.next(entry, entry)) {
    entries.push_back(entry);
  }
  return entries;
}

inline std::vector<TagEntry> walk_backward(Tag& tag) {
  std::vector<TagEntry> entries;
  TagEntry entry;
  for (ResultCode r = tag.last(entry); r == ResultCode::kSuccess; r = tag.prev(entry, entry)) {
    entries.push_back(entry);
  }
  std::reverse(entries.begin(), entries.end());
  return entries;
}

// The entries a tag must hold for these records: sorted by (key, recno); for a unique tag the
// lowest record of each key.
inline std::vector<TagEntry> expected_entries(const Tag& tag,
                                              const std::vector<std::string>& records) {
  std::vector<TagEntry> entries;
  for (std::size_t i = 0; i < records.size(); ++i) {
    entries.push_back(TagEntry{tag.key_of(records[i]), static_cast<uint32_t>(i + 1)});
  }
  std::sort(entries.begin(), entries.end(), [](const TagEntry& a, const TagEntry& b) {
    return a.key != b.key ? a.key < b.key : a.recno < b.recno;
  });
  if (tag.unique()) {
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const TagEntry& a, const TagEntry& b) { return a.key == b.key; }),
                  entries.end());
  }
  return entries;
}

}  // namespace engine::testing
