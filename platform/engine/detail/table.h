// The table behind a Table* handle: its .DBF file, memo file, record buffer, position, and open
// index files. The index code (index_api.cpp, the .MDX files) uses the members below; the table
// code owns the rest of the class.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/dbf_format.h"
#include "platform/engine/detail/file.h"
#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/memo_file.h"

namespace engine {

class Table final : public detail::RecordSource {
 public:
  EngineContext& context() const;
  // The name as given to table_open / table_create, without extension.
  const std::string& name() const;
  bool read_only() const;

  // Open index files, in the order they were opened; the table keeps every tag of them current.
  std::vector<std::unique_ptr<Index>>& indexes();
  // The tag that orders top, bottom, skip and seek; null: record order.
  Tag* selected_tag() const;
  void set_selected_tag(Tag* tag);

  // Writes back a changed current record (and tells the index files). kSuccess when nothing changed.
  ResultCode flush();
  // Makes record recno (from 1) current, after flush().
  ResultCode go_to(uint32_t recno);
  // Positions past the last record: the buffer reads blank, record_number() is 0.
  ResultCode go_eof();
  // The current record buffer (record_length bytes).
  std::string_view record() const;

  // detail::RecordSource
  const detail::RecordLayout& layout() const override;
  ResultCode for_each_record(const detail::RecordVisitor& visit) override;
  ResultCode latch(ResultCode code, std::string_view context) override;

  // The table code declares the rest of the class below this line.

  // Opens NAME.DBF (a trailing ".DBF" in name is taken as the extension) and its memo file.
  static ResultCode open(EngineContext& ctx, std::string_view name, std::unique_ptr<Table>& out);
  // Writes a new empty table with these fields, then opens it for writing.
  static ResultCode create(EngineContext& ctx, std::string_view name,
                           std::span<const FieldInfo> fields, std::unique_ptr<Table>& out);
  Table(EngineContext& ctx, std::string name);
  ~Table() override;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Writes back the changed record and the header and closes the index, memo and table files.
  // While an error is latched nothing is written; the files are only closed.
  ResultCode close();

  // The moves of table_top, table_bottom, table_skip and table_seek (engine.h), in the selected
  // tag's order or in record order.
  ResultCode top();
  ResultCode bottom();
  ResultCode skip(long n);
  ResultCode seek(std::string_view key);
  ResultCode pack();
  bool eof() const { return position_ == Position::kEof; }
  bool bof() const { return bof_; }

  uint32_t count() const { return header_.record_count; }
  uint32_t recno() const { return position_ == Position::kRecord ? recno_ : 0; }
  bool deleted() const { return current_[0] == detail::kDeletedFlag; }
  // Starts a new blank record (not yet in the file); record_append stores it.
  ResultCode blank();
  ResultCode mark_deleted();
  ResultCode append_start(int memo_mode);
  ResultCode append();

  std::vector<Field>& fields() { return fields_; }
  const std::vector<Field>& fields() const { return fields_; }
  Field* field_named(std::string_view name);
  ResultCode assign(Field& field, std::string_view text);
  ResultCode assign_memo(Field& field, std::string_view text);
  // The memo text of an M field (read into the field's own buffer), else the field's text.
  std::string_view memo(Field& field);
  inline std::string_view field_text(const Field& field) const;

 private:
  enum class Position {
    kRecord,  // on record recno_, as read (and changed when changed_)
    kEof,     // past the last record; the buffer is blank
    kNew,     // a new record made by blank(), not yet appended
  };

  ResultCode open_file(const std::string& path, bool read_only);
  ResultCode read_descriptors();
  ResultCode open_memo();
  // The latched error, or kSuccess: the guard at the top of every move and change.
  ResultCode guard() const { return *error_word_; }
  // Latches code with this table's file name as context.
  ResultCode fail(ResultCode code);
  // The guard and the checks before a change of the current record's bytes.
  ResultCode check_change(bool needs_record);
  // Makes record_ the current bytes (copied from where they are) before they change; the first
  // change of a record on file keeps its bytes as they were in original_.
  void mark_changed();
  void make_editable();
  void forget_memo_assignments() {
    if (!any_memo_assigned_) return;
    memo_assigned_.assign(memo_assigned_.size(), false);
    any_memo_assigned_ = false;
  }
  uint64_t record_offset(uint32_t recno) const;
  ResultCode load_record(uint32_t recno);
  ResultCode write_header();
  ResultCode move_by_tag(Tag& tag, long n);
  ResultCode stand_on_entry(ResultCode found, const detail::TagEntry& entry);
  // top() and bottom(): to the first or the last record in the selected tag's or record order.
  enum class End { kFirst, kLast };
  ResultCode go_to_end(End end);
  // Upkeep calls on every open index file; the first error or kDuplicateLeftOut comes back.
  ResultCode for_each_index(const std::function<ResultCode(Index&)>& call);
  // Before a write the tags must follow: the open index files are marked as being written.
  ResultCode begin_index_change();
  ResultCode write_packed_copy(const std::string& path, uint32_t& live_count);
  // The two ways of pack. In place: the deleted records are taken out where they are, the first
  // of them filling the gap as it moves to the end; removed gets their record numbers (ascending)
  // and removed_records their bytes. On meeting more than `most`, it stops with `most` + 1 of
  // them listed and the table whole, for the other way: a packed copy renamed over the table.
  ResultCode remove_in_place(std::size_t most, std::vector<uint32_t>& removed,
                             std::vector<std::string>& removed_records);
  ResultCode replace_with_packed_copy();
  // Every record as it is on disk, without writing back the current one first.
  ResultCode scan_records(const detail::RecordVisitor& visit);
  // Whether a record on disk names a memo at first_block or after it.
  ResultCode memo_used_from(uint64_t first_block, bool& used);

  EngineContext& ctx_;
  const ResultCode* error_word_;  // the context's error word, read by every guard
  std::string name_;
  detail::File file_;
  std::unique_ptr<detail::MemoFile> memo_;
  detail::DbfHeader header_;
  std::string header_bytes_;  // header and descriptors as read, terminator included
  detail::RecordLayout layout_;
  std::vector<Field> fields_;
  bool read_only_ = false;
  bool header_changed_ = false;

  std::vector<std::unique_ptr<Index>> indexes_;
  Tag* selected_tag_ = nullptr;

  Position position_ = Position::kEof;
  bool bof_ = false;
  uint32_t recno_ = 0;
  // The current record's bytes: a slice of the read-ahead chunk, the blank record, or record_
  // once they change. Reads in a scan so never copy a record.
  std::string_view current_;
  std::string record_;         // the current record's bytes while they change (record length)
  std::string blank_record_;   // a live record of blanks
  std::string original_;       // the record as on disk, kept from its first change on
  std::string appended_;       // an appended record with the end mark behind it (reused)
  bool changed_ = false;
  std::vector<bool> memo_assigned_;  // per field: a memo stored for the current record
  bool any_memo_assigned_ = false;

  // The records current_ is read from: the read-ahead piece or a cached block.
  const char* chunk_ = nullptr;
  uint32_t chunk_first_ = 0;   // record number of the chunk's first record (0: empty)
  uint32_t chunk_records_ = 0;
  // Records read ahead, so a scan reads the file in large pieces.
  std::string read_ahead_;
  uint32_t read_ahead_first_ = 0;
  uint32_t read_ahead_records_ = 0;
  // Blocks of records read by jumps (steps in tag order, seeks), indexed by block number (empty:
  // not read), kept while the table is open: a walk that comes back to a block reads no file
  // again. A vector, so that a step finds its block without a hash and a chain of nodes.
  std::vector<std::string> record_blocks_;
  // A block holds 2^block_shift_ records (set when the table is opened).
  uint32_t block_shift_ = 0;
  static uint32_t record_block_shift(uint32_t record_length);
  // Where record recno lies: its block's number, the block's first record, its byte offset in it.
  struct BlockPlace {
    uint32_t number;
    uint32_t first;
    std::size_t offset;
  };
  BlockPlace block_place(uint32_t recno) const;
  // Reads the records from recno on into the read-ahead piece, or the block that holds recno.
  ResultCode read_ahead_from(uint32_t recno);
  ResultCode read_block_of(uint32_t recno);
  // Fetches record recno into the processor's cache when its block is in memory (else nothing).
  void prefetch_record(uint32_t recno) const;
  // A record written to the file, also in the read-ahead piece and the block that hold it.
  void keep_cached(uint32_t recno, std::string_view bytes);
  // Forgets every record read: after a pack moved them.
  void forget_cached_records();
};

// One field of an open table; the handle lives as long as its table.
class Field {
 public:
  Field(Table& table, FieldInfo info, uint32_t offset)
      : table_(&table), info_(std::move(info)), offset_(offset) {}

  Table& table() const { return *table_; }
  const FieldInfo& info() const { return info_; }
  uint32_t offset() const { return offset_; }
  std::string& memo_buffer() { return memo_buffer_; }

 private:
  Table* table_;
  FieldInfo info_;
  uint32_t offset_;
  std::string memo_buffer_;  // what field_get_memo returned last
};

std::string_view Table::field_text(const Field& field) const {
  // The offsets and lengths were checked against the record length when the table was opened.
  return {current_.data() + field.offset(), static_cast<std::size_t>(field.info().length)};
}

}  // namespace engine
