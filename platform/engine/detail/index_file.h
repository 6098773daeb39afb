// The contract between a table and its open index files.
//
// A table hands each index file its record layout and a way to read every record; the index file
// keeps its tags current when the table tells it of an appended or changed record, and rebuilds
// them from the records on request. Tag entries are ordered by (key bytes, record number), so
// equal keys come in record order and every entry has one successor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {
namespace detail {

// A field's place in the record buffer; offset 0 is the deletion flag, so the first field is at 1.
struct FieldLayout {
  std::string name;  // upper case
  char type = 'C';
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct RecordLayout {
  std::vector<FieldLayout> fields;
  uint32_t record_length = 0;  // deletion flag included
};

// Called with each record's number (from 1) and its bytes (record_length of them). A result other
// than kSuccess stops the walk and is passed on.
using RecordVisitor = std::function<ResultCode(uint32_t recno, std::string_view record)>;

// What an index file reads of its table.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual const RecordLayout& layout() const = 0;
  // Every record in record-number order, deleted ones included, as they are on disk after the
  // current record has been written back.
  virtual ResultCode for_each_record(const RecordVisitor& visit) = 0;
  // Latches an engine error on the table's context and returns it (see engine.h).
  virtual ResultCode latch(ResultCode code, std::string_view context) = 0;
};

// One position in a tag.
struct TagEntry {
  std::string key;   // key_length bytes
  uint32_t recno = 0;
};

}  // namespace detail

// One tag of an open index file.
class Tag {
 public:
  virtual ~Tag() = default;
  virtual std::string_view name() const = 0;
  virtual int key_length() const = 0;
  virtual bool unique() const = 0;
  virtual Index& index() const = 0;
  // The key this tag gives a record (record_length bytes).
  virtual std::string key_of(std::string_view record) const = 0;

  // First entry whose key, compared over min(key.size(), key_length) bytes, is not less than the
  // given key: kSuccess when those bytes are equal, kAfter when greater, kEof when there is none.
  virtual ResultCode seek(std::string_view key, detail::TagEntry& out) = 0;
  // First / last entry: kSuccess, or kEof when the tag is empty.
  virtual ResultCode first(detail::TagEntry& out) = 0;
  virtual ResultCode last(detail::TagEntry& out) = 0;
  // The entry after / before the position (from.key, from.recno), which need not be in the tag:
  // kSuccess, or kEof / kBof when there is none.
  virtual ResultCode next(const detail::TagEntry& from, detail::TagEntry& out) = 0;
  virtual ResultCode prev(const detail::TagEntry& from, detail::TagEntry& out) = 0;
  // The entry of record recno when the tag still stands on it from its last move (no change of
  // the tags since), else null: a walk steps on from there without computing the record's key.
  virtual const detail::TagEntry* position_of(uint32_t recno) const = 0;
  // The record number of the entry `distance` places after the tag's position when the tag has
  // it in memory, else 0: a walk fetches those records into the processor's cache ahead of time.
  virtual uint32_t recno_ahead(std::size_t distance) const = 0;
};

// One open multiple-tag index file.
class Index {
 public:
  virtual ~Index() = default;
  virtual Table& table() const = 0;
  // The file's path as it was opened or created.
  virtual const std::string& path() const = 0;
  virtual std::span<const std::unique_ptr<Tag>> tags() const = 0;
  // The tag of that name, whatever its case; null when there is none (nothing latched).
  virtual Tag* find_tag(std::string_view name) const = 0;

  // Upkeep, called by the table. Each returns kSuccess, kDuplicateLeftOut when a unique tag left
  // the key out, or an engine error (latched through the RecordSource).
  virtual ResultCode insert_record(uint32_t recno, std::string_view record) = 0;
  virtual ResultCode update_record(uint32_t recno, std::string_view old_record,
                                   std::string_view new_record) = 0;
  // Upkeep after a pack removed the records `removed` (ascending record numbers; `records` holds
  // their bytes) and moved the records after them down. A file not known current, or a unique tag
  // that loses a key another record may hold, is built anew from the table instead.
  virtual ResultCode remove_records(std::span<const uint32_t> removed,
                                    std::span<const std::string> records) = 0;
  // Called before the table writes a change its tags must follow. The file is marked as being
  // written until it closes, so that a run killed before the tags caught up leaves a file that
  // the next open for writing rebuilds from the table.
  virtual ResultCode begin_change() = 0;
  // True when the tags are known to hold what a build from the table's records would give: the
  // file was created or rebuilt, or opened so marked by a clean close at the table's record
  // count, and kept current since.
  virtual bool current() const = 0;
  // Builds every tag anew from the table's records (bottom-up, written beside and renamed over).
  virtual ResultCode rebuild() = 0;
  // Writes what is pending and closes the file.
  virtual ResultCode close() = 0;
};

namespace detail {

// Opens an existing .MDX at path for the table's records; a file opened for writing that a run
// left marked as being written is rebuilt first. Error codes as engine.h.
ResultCode open_index_file(Table& table, RecordSource& records, const std::string& path,
                           bool read_only, std::unique_ptr<Index>& out);
// Creates path (beside, then renamed into place) with the tags built from the records.
ResultCode create_index_file(Table& table, RecordSource& records, const std::string& path,
                             std::span<const TagDefinition> tags, std::unique_ptr<Index>& out);

}  // namespace detail
}  // namespace engine
