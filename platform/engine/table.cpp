// A table: opening, creating, closing and packing its .DBF file (layout in dbf_format.h), and what
// the index files read of it. Moves are in table_position.cpp, record changes in table_record.cpp.
#include "platform/engine/detail/table.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/engine/detail/ascii_case.h"
#include "platform/engine/detail/coding.h"
#include "platform/engine/detail/engine_state.h"
#include "platform/engine/detail/header_date.h"
#include "platform/engine/detail/file_names.h"

namespace engine {

namespace {

constexpr std::string_view kTableExtension = "DBF";
constexpr std::string_view kMemoExtension = "DBT";
// The usual size of one read when records are gone through in order, and the amount of live
// records the packed copy gathers before a write. It is a target, not a limit: a piece holds whole
// records and at least one.
constexpr uint32_t kScanBytes = 256 * 1024;

// Views the same memory without copying, so the text must outlive the span.
std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The span covers the string's present size, so a string that a read is to fill must be resized
// first.
std::span<unsigned char> bytes_of(std::string& text) {
  return {reinterpret_cast<unsigned char*>(text.data()), text.size()};
}

// The name without a trailing ".DBF" (whatever its case).
std::string_view base_name(std::string_view name) {
  // The name must be longer than the extension, so ".DBF" alone stays as it is. "cur.dbf" gives
  // "cur", while "CUR.DBT" is returned whole. The result is a view into the caller's name.
  if (name.size() > 4 && name[name.size() - 4] == '.') {
    const std::string_view ext = name.substr(name.size() - 3);
    if (detail::equal_ignoring_case(ext, kTableExtension)) {
      return name.substr(0, name.size() - 4);
    }
  }
  return name;
}

// Takes letters of either case, digits and underscores, in any place. The cast matters: isalnum is
// undefined for a negative char.
bool valid_field_name(std::string_view name) {
  if (name.empty() || name.size() > detail::kMaxFieldName) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The field list a new table can hold: known shapes, unique names, a record that fits.
bool valid_field_list(std::span<const FieldInfo> fields) {
  if (fields.empty() || fields.size() > detail::kMaxFields) return false;
  // Names are compared in upper case because that is how new_table_bytes stores them: "Id" and
  // "ID" would become the same field.
  std::set<std::string> names;
  // Starts at 1 for the deletion flag before the first field. Fields of 6 and 10 bytes give a
  // record of 17.
  std::size_t record_length = 1;
  for (const FieldInfo& f : fields) {
    if (!valid_field_name(f.name)) return false;
    if (!names.insert(detail::ascii_upper_text(f.name)).second) return false;
    if (!detail::valid_field_shape(f.type, f.length, f.decimals)) return false;
    record_length += static_cast<std::size_t>(f.length);
  }
  return record_length <= detail::kMaxRecordLength;
}

bool has_memo_field(std::span<const FieldInfo> fields) {
  return std::any_of(fields.begin(), fields.end(), [](const FieldInfo& f) { return f.type == 'M'; });
}

// Changes only the header in memory; the caller has to encode and write it.
void stamp_today(detail::DbfHeader& header) {
  const detail::HeaderDate today = detail::header_date_today();
  header.year_since_1900 = today.year_since_1900;
  header.month = today.month;
  header.day = today.day;
}

// The bytes of a new empty table: header, descriptors, terminator and end mark.
std::string new_table_bytes(std::span<const FieldInfo> fields) {
  detail::DbfHeader header;
  header.version = has_memo_field(fields) ? detail::kVersionDbase4Memo : detail::kVersionNoMemo;
  stamp_today(header);
  // The 32-byte header, 32 bytes for each field and the terminator: two fields give 97. The
  // narrowing casts here and below rely on Table::create having passed the list through
  // valid_field_list first.
  header.header_length = static_cast<uint16_t>(32 + 32 * fields.size() + 1);
  std::size_t record_length = 1;
  for (const FieldInfo& f : fields) record_length += static_cast<std::size_t>(f.length);
  header.record_length = static_cast<uint16_t>(record_length);

  // One byte more than the header, for the end mark that follows it while there are no records.
  // With two fields the terminator is at byte 96 and the end mark at 97.
  std::string bytes(header.header_length + 1u, '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  header.encode_to(std::span<unsigned char, 32>(out, 32));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    detail::FieldDescriptor descriptor;
    descriptor.name = detail::ascii_upper_text(fields[i].name);
    descriptor.type = fields[i].type;
    descriptor.length = static_cast<uint8_t>(fields[i].length);
    descriptor.decimals = static_cast<uint8_t>(fields[i].decimals);
    descriptor.encode_to(std::span<unsigned char, 32>(out + 32 + 32 * i, 32));
  }
  out[header.header_length - 1] = detail::kDescriptorEnd;
  out[header.header_length] = detail::kFileEnd;
  return bytes;
}

}  // namespace

// Keeps a reference to the context and a pointer to its error word, so the context must outlive
// the table.
Table::Table(EngineContext& ctx, std::string name)
    : ctx_(ctx), error_word_(&ctx.state->error), name_(std::move(name)) {}

// Does no writing of its own. Pending changes and the header are written by close, which has to be
// called first.
Table::~Table() = default;

EngineContext& Table::context() const { return ctx_; }
const std::string& Table::name() const { return name_; }
bool Table::read_only() const { return read_only_; }
std::vector<std::unique_ptr<Index>>& Table::indexes() { return indexes_; }
Tag* Table::selected_tag() const { return selected_tag_; }
void Table::set_selected_tag(Tag* tag) { selected_tag_ = tag; }
std::string_view Table::record() const { return current_; }
const detail::RecordLayout& Table::layout() const { return layout_; }

ResultCode Table::latch(ResultCode code, std::string_view context) {
  return detail::latch_error(ctx_, code, context);
}

// Names the file by its path once it is open, and by the table's name before that.
ResultCode Table::fail(ResultCode code) {
  return latch(code, file_.is_open() ? std::string_view(file_.path()) : std::string_view(name_));
}

// Sets out only when everything has succeeded. On any failure the half-opened table is destroyed
// here and the caller's pointer is left as it was.
ResultCode Table::open(EngineContext& ctx, std::string_view name, std::unique_ptr<Table>& out) {
  const std::string_view base = base_name(name);
  const std::string wanted = std::string(base) + "." + std::string(kTableExtension);
  // An error latched earlier blocks the open, so no file is touched until the error has been dealt
  // with.
  if (ResultCode rc = detail::latched(ctx); is_error(rc)) return rc;
  const std::optional<std::string> path = detail::find_file(base, kTableExtension);
  if (!path) return detail::latch_error(ctx, ResultCode::kOpeningFile, wanted);
  auto table = std::make_unique<Table>(ctx, std::string(base));
  ResultCode rc = table->open_file(*path, ctx.read_only_open);
  // A memo error has been latched already by open_memo, with the memo file's path. As the first
  // error is the one that stays latched, that path is kept.
  if (is_error(rc)) return table->fail(rc);
  // A table that announces its production index opens it too; its tags are kept current.
  if (ctx.auto_index_open && table->header_.raw[detail::kProductionIndexByte] != 0 &&
      index_open(*table, "") == nullptr) {
    // index_open tells of a failure by a null pointer only, so the code is taken from the context.
    return error_code(ctx);
  }
  out = std::move(table);
  return ResultCode::kSuccess;
}

ResultCode Table::create(EngineContext& ctx, std::string_view name,
                         std::span<const FieldInfo> fields, std::unique_ptr<Table>& out) {
  // The latched error, the name and the field list are all checked before any file is removed or
  // created, so a refused call leaves existing files as they were.
  if (ResultCode rc = detail::latched(ctx); is_error(rc)) return rc;
  const std::string_view base = base_name(name);
  std::string path = detail::new_file_name(base, kTableExtension);
  if (!detail::is_plain_name(base)) return detail::latch_error(ctx, ResultCode::kOpeningFile, path);
  if (!valid_field_list(fields)) {
    return detail::latch_error(ctx, ResultCode::kFieldDefinition, path);
  }
  const bool with_memo = has_memo_field(fields);
  std::optional<std::string> memo_path;
  // An old memo file counts as existing only when the new table has a memo field. Without one, a
  // .DBT of the same name is neither a conflict nor removed.
  if (with_memo) memo_path = detail::find_file(base, kMemoExtension);
  if (const auto existing = detail::find_file(base, kTableExtension); existing || memo_path) {
    if (ctx.create_fails_if_exists) {
      return detail::latch_error(ctx, ResultCode::kCreatingFile, existing ? *existing : *memo_path);
    }
    // The file that was found is replaced under the path it has, which may differ from the newly
    // built name.
    if (existing) path = *existing;
    if (memo_path) detail::remove_file(*memo_path);
  }

  detail::File file;
  const auto mode = ctx.create_fails_if_exists ? detail::File::Mode::kCreateNew
                                               : detail::File::Mode::kCreateOrTruncate;
  ResultCode rc = detail::File::open(path, mode, file);
  // Remembers that this call got as far as opening the file for creation. If that open failed
  // because a file was already there, the cleanup below must not delete it.
  const bool made = !is_error(rc);
  if (!is_error(rc)) rc = file.write_at(0, bytes_of(new_table_bytes(fields)));
  // The new file is closed and then opened again by open_file, so a new table passes the same
  // checks as an old one.
  if (!is_error(rc)) rc = file.close();
  if (!is_error(rc) && with_memo) {
    detail::MemoFile memo;
    rc = detail::MemoFile::create(detail::new_file_name(base, kMemoExtension),
                                  detail::ascii_upper_text(base), memo);
    if (!is_error(rc)) rc = memo.close();
  }
  if (is_error(rc)) {
    // A half-made table would make the next try fail as "exists": take it away again.
    if (made) detail::remove_file(path);
    return detail::latch_error(ctx, rc, path);
  }

  auto table = std::make_unique<Table>(ctx, std::string(base));
  // A new table is opened for writing whatever the context's read_only_open says.
  rc = table->open_file(path, false);
  if (is_error(rc)) return table->fail(rc);
  out = std::move(table);
  return ResultCode::kSuccess;
}

// The order matters: the descriptors need the header's lengths, the memo file needs the fields and
// the version byte, and the first record needs all of them. Codes are returned, and the caller
// latches them.
ResultCode Table::open_file(const std::string& path, bool read_only) {
  read_only_ = read_only;
  ResultCode rc = detail::File::open(
      path, read_only ? detail::File::Mode::kRead : detail::File::Mode::kReadWrite, file_);
  if (is_error(rc)) return rc;
  std::array<unsigned char, detail::DbfHeader::encoded_size> raw{};
  // A file too short for the 32-byte header counts as a corrupt table, not as a failed read.
  if (is_error(file_.read_at(0, raw))) return ResultCode::kCorruptTable;
  rc = header_.decode_from(raw);
  if (is_error(rc)) return rc;
  rc = read_descriptors();
  if (is_error(rc)) return rc;
  // Worked out in 64 bits, as a 32-bit count times the record length can pass 32 bits. With a
  // header of 97 bytes and two records of 17 the file needs at least 131 bytes; a longer file is
  // accepted.
  const uint64_t needed =
      header_.header_length + uint64_t{header_.record_count} * header_.record_length;
  if (file_.size() < needed) return ResultCode::kCorruptTable;
  rc = open_memo();
  if (is_error(rc)) return rc;
  // Spaces throughout, the deletion flag included. This is also what an empty table shows, as
  // there is no record to load.
  blank_record_.assign(header_.record_length, ' ');
  block_shift_ = record_block_shift(header_.record_length);
  record_ = blank_record_;
  current_ = blank_record_;
  memo_assigned_.assign(fields_.size(), false);
  return header_.record_count > 0 ? load_record(1) : ResultCode::kSuccess;
}

ResultCode Table::read_descriptors() {
  // Keeps the whole header, with whatever follows the terminator, because write_packed_copy starts
  // its file with these bytes.
  header_bytes_.resize(header_.header_length);
  if (is_error(file_.read_at(0, bytes_of(header_bytes_)))) return ResultCode::kCorruptTable;
  const auto* bytes = reinterpret_cast<const unsigned char*>(header_bytes_.data());
  std::size_t at = detail::DbfHeader::encoded_size;
  uint32_t offset = 1;
  std::vector<FieldInfo> infos;
  // The descriptors run to a 0x0D that must lie inside the header.
  while (at < header_bytes_.size() && bytes[at] != detail::kDescriptorEnd) {
    // There must be room for this descriptor and for at least one byte after it. With a header of
    // 97 bytes the descriptors at 32 and 64 pass, since 64 and 96 are below 97; with 96 bytes the
    // second is refused.
    if (at + detail::FieldDescriptor::encoded_size >= header_bytes_.size()) {
      return ResultCode::kCorruptTable;
    }
    detail::FieldDescriptor descriptor;
    if (is_error(descriptor.decode_from(
            std::span<const unsigned char, 32>(bytes + at, detail::FieldDescriptor::encoded_size)))) {
      return ResultCode::kCorruptTable;
    }
    infos.push_back({descriptor.name, descriptor.type, descriptor.length, descriptor.decimals});
    layout_.fields.push_back({descriptor.name, descriptor.type, offset, descriptor.length});
    offset += descriptor.length;
    at += detail::FieldDescriptor::encoded_size;
  }
  // Refuses a header without a terminator, a list that is empty or too long, and fields that do
  // not add up to the record length. The offset began at 1 for the deletion flag, so fields of 6
  // and 10 must meet a length of 17.
  if (at >= header_bytes_.size() || infos.empty() || infos.size() > detail::kMaxFields ||
      offset != header_.record_length) {
    return ResultCode::kCorruptTable;
  }
  layout_.record_length = header_.record_length;
  fields_.reserve(infos.size());
  // The fields are built only after the whole list has passed. Each gets this table and its offset
  // in the record; the layout already has its own copy of the name.
  for (std::size_t i = 0; i < infos.size(); ++i) {
    fields_.emplace_back(*this, std::move(infos[i]), layout_.fields[i].offset);
  }
  return ResultCode::kSuccess;
}

ResultCode Table::open_memo() {
  const bool with_memo = std::any_of(fields_.begin(), fields_.end(),
                                     [](const Field& f) { return f.info().type == 'M'; });
  // The fields decide, not the version byte: without a field of type M no memo file is looked for.
  if (!with_memo) return ResultCode::kSuccess;
  const std::optional<std::string> path = detail::find_file(name_, kMemoExtension);
  if (!path) return latch(ResultCode::kOpeningFile, detail::new_file_name(name_, kMemoExtension));
  auto memo = std::make_unique<detail::MemoFile>();
  // A version byte without this bit, such as 0x83, selects the dBASE III form.
  const bool dbase3 = (header_.version & detail::kVersionDbase4MemoBit) == 0;
  const ResultCode rc = detail::MemoFile::open(*path, read_only_, dbase3, *memo);
  if (is_error(rc)) return latch(rc, *path);
  // Set only after a successful open, so a memo_ that is not null has an open file behind it.
  memo_ = std::move(memo);
  return ResultCode::kSuccess;
}

// Records count from 1, and recno 0 would wrap round to a huge offset. With a header of 97 and
// records of 17, record 3 starts at 131. The number after the last record is allowed too: it gives
// the place of the end mark.
uint64_t Table::record_offset(uint32_t recno) const {
  return header_.header_length + uint64_t{recno - 1} * header_.record_length;
}

ResultCode Table::write_header() {
  stamp_today(header_);
  std::array<unsigned char, detail::DbfHeader::encoded_size> raw{};
  header_.encode_to(raw);
  const ResultCode rc = file_.write_at(0, raw);
  // The flag stays set when the write fails, so the header still counts as unwritten.
  if (!is_error(rc)) header_changed_ = false;
  return rc;
}

// Calls the indexes in order and stops at the first error, leaving the later ones uncalled. A
// duplicate left out does not stop it but is passed on as the result; other codes that are no
// errors become kSuccess.
ResultCode Table::for_each_index(const std::function<ResultCode(Index&)>& call) {
  ResultCode result = ResultCode::kSuccess;
  for (const auto& index : indexes_) {
    const ResultCode rc = call(*index);
    if (is_error(rc)) return latch(rc, file_.path());
    if (rc == ResultCode::kDuplicateLeftOut) result = rc;
  }
  return result;
}

ResultCode Table::begin_index_change() {
  return for_each_index([](Index& index) { return index.begin_change(); });
}

ResultCode Table::for_each_record(const detail::RecordVisitor& visit) {
  // The scan reads the file and not the record buffer, so a pending change has to be written
  // first.
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  return scan_records(visit);
}

ResultCode Table::scan_records(const detail::RecordVisitor& visit) {
  // With records of 17 bytes this gives 15420 for each read. The lower bound of 1 keeps the loop
  // moving whatever the record length.
  const uint32_t per_read = std::max<uint32_t>(1, kScanBytes / header_.record_length);
  std::string buffer;
  for (uint32_t first = 1; first <= header_.record_count; first += per_read) {
    const uint32_t n = std::min(per_read, header_.record_count - first + 1);
    buffer.resize(std::size_t{n} * header_.record_length);
    if (is_error(file_.read_at(record_offset(first), bytes_of(buffer)))) {
      return fail(ResultCode::kReadingFile);
    }
    for (uint32_t i = 0; i < n; ++i) {
      // A view into the buffer that the next read overwrites: a visitor that wants to keep the
      // record must copy it.
      const std::string_view rec(buffer.data() + std::size_t{i} * header_.record_length,
                                 header_.record_length);
      // Any code but kSuccess ends the scan, positive ones too, and goes back to the caller
      // unchanged.
      if (ResultCode rc = visit(first + i, rec); rc != ResultCode::kSuccess) return rc;
    }
  }
  return ResultCode::kSuccess;
}

// Goes on through all the files even after an error, so that each gets closed, and returns the
// first error met.
ResultCode Table::close() {
  ResultCode result = ResultCode::kSuccess;
  // After a latched error nothing more is written here, and a read-only table has nothing to
  // write.
  const bool writing = !is_error(guard()) && !read_only_;
  if (writing) {
    result = flush();
    if (!is_error(result) && header_changed_) {
      if (ResultCode rc = write_header(); is_error(rc)) result = fail(rc);
    }
  }
  // The tag is dropped before the indexes are destroyed, so that the pointer never outlives them.
  selected_tag_ = nullptr;
  for (const auto& index : indexes_) {
    const ResultCode rc = index->close();
    if (is_error(rc) && !is_error(result)) result = latch(rc, file_.path());
  }
  indexes_.clear();
  if (memo_) {
    if (ResultCode rc = memo_->close(); is_error(rc) && !is_error(result)) {
      result = latch(rc, memo_->path());
    }
  }
  // Copied before the close, so that an error can still be reported with the path.
  const std::string path = file_.path();
  if (ResultCode rc = file_.close(); is_error(rc) && !is_error(result)) result = latch(rc, path);
  // Turns a positive code from the flush, such as a duplicate left out, into plain success.
  return is_error(result) ? result : ResultCode::kSuccess;
}

ResultCode Table::write_packed_copy(const std::string& path, uint32_t& live_count) {
  detail::File copy;
  ResultCode rc = detail::File::open(path, detail::File::Mode::kCreateTemporary, copy);
  if (is_error(rc)) return ResultCode::kCreatingFile;
  // These bytes still hold the old record count. They keep the header's place until the live
  // records have been counted, and the new header is written over them near the end.
  rc = copy.write_at(0, bytes_of(header_bytes_));
  uint64_t at = header_bytes_.size();
  live_count = 0;
  std::string pending;
  const auto write_pending = [&] {
    const ResultCode written = copy.write_at(at, bytes_of(pending));
    at += pending.size();
    pending.clear();
    return written;
  };
  if (!is_error(rc)) {
    rc = for_each_record([&](uint32_t, std::string_view rec) {
      // Skips deleted records. The live ones are gathered in order and written once 256 KB or more
      // are waiting.
      if (rec[0] == detail::kDeletedFlag) return ResultCode::kSuccess;
      pending.append(rec);
      ++live_count;
      return pending.size() >= kScanBytes ? write_pending() : ResultCode::kSuccess;
    });
  }
  // The end mark joins the last piece, so there is something to write even when no live record is
  // left.
  pending.push_back(static_cast<char>(detail::kFileEnd));
  if (!is_error(rc)) rc = write_pending();
  // Works on a copy, so the open table's own header is unchanged if the packed file fails.
  detail::DbfHeader header = header_;
  header.record_count = live_count;
  stamp_today(header);
  std::array<unsigned char, detail::DbfHeader::encoded_size> raw{};
  header.encode_to(raw);
  if (!is_error(rc)) rc = copy.write_at(0, raw);
  if (!is_error(rc)) rc = detail::take_mode_of_replaced(copy, file_.path());
  // Brings the contents to disk before the caller renames the file over the old table.
  if (!is_error(rc)) rc = copy.sync();
  // The copy is closed in every case, but the result of the close counts only when nothing failed
  // before it.
  if (ResultCode closed = copy.close(); !is_error(rc)) rc = closed;
  if (is_error(rc)) detail::remove_file(path);
  return rc;
}

// With five records of which 2 and 4 are deleted, the gap starts at 2. Records 3 and 5 and two
// deleted records are written from there, giving 1, 3, 5 and two deleted; the gap now starts at 4.
// The count then becomes 3, and the end mark goes where record 4 began. removed gets the old
// numbers, removed_records the old bytes in the same order.
ResultCode Table::remove_in_place(std::size_t most, std::vector<uint32_t>& removed,
                                  std::vector<std::string>& removed_records) {
  // One pass from the first record: once a deleted record is met, each write moves the next
  // piece of live records down over the gap and fills the rest of what it covers with deleted
  // records, so after every write the file is a whole table with the live records in their
  // order: a run killed anywhere leaves deleted records only.
  const uint32_t total = header_.record_count;
  const uint32_t per_read = std::max<uint32_t>(1, kScanBytes / header_.record_length);
  uint32_t destination = 0;  // the first gap; 0 until one is met
  std::string piece;
  std::string moved;
  for (uint32_t first = 1; first <= total; first += per_read) {
    const uint32_t n = std::min(per_read, total - first + 1);
    piece.resize(std::size_t{n} * header_.record_length);
    if (is_error(file_.read_at(record_offset(first), bytes_of(piece)))) {
      return ResultCode::kReadingFile;
    }
    moved.clear();
    uint32_t live = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const std::string_view rec(piece.data() + std::size_t{i} * header_.record_length,
                                 header_.record_length);
      if (rec[0] == detail::kDeletedFlag) {
        if (destination == 0) destination = first + i;
        removed.push_back(first + i);
        removed_records.emplace_back(rec);
        // Too many for this way: what is written so far is a whole table, which a copy packs.
        if (removed.size() > most) return ResultCode::kSuccess;
      } else if (destination != 0) {
        moved.append(rec);
        ++live;
      }
    }
    if (destination == 0) continue;  // nothing to move yet
    const auto gaps = static_cast<uint32_t>(removed.size());
    // One deleted record is repeated as filler. The live records moved and the filler reach
    // exactly to the end of the piece just read, so nothing not yet read is overwritten.
    for (uint32_t i = 0; i < gaps; ++i) moved.append(removed_records.front());
    if (is_error(file_.write_at(record_offset(destination), bytes_of(moved)))) {
      return ResultCode::kWritingFile;
    }
    // Only the live records advance the gap: the filler behind them is overwritten by the next
    // piece.
    destination += live;
  }
  if (removed.empty()) return ResultCode::kSuccess;
  // The count goes first: the deleted records past it are then space past the table's end.
  header_.record_count = total - static_cast<uint32_t>(removed.size());
  if (ResultCode rc = write_header(); is_error(rc)) return rc;
  const unsigned char end = detail::kFileEnd;
  const uint64_t end_at = record_offset(header_.record_count + 1);
  if (is_error(file_.write_at(end_at, {&end, 1}))) return ResultCode::kWritingFile;
  // Cuts off the deleted records left behind the new end mark.
  return file_.truncate(end_at + 1);
}

ResultCode Table::replace_with_packed_copy() {
  // The packed table is written beside the old one and renamed over it, so a crash leaves
  // one whole table or the other.
  const std::string path = file_.path();
  const std::string packed_path = path + ".NEW";
  uint32_t live_count = 0;
  ResultCode rc = write_packed_copy(packed_path, live_count);
  if (is_error(rc)) return latch(rc, packed_path);
  // Until this succeeds the old table is still in place under its name, so a failure needs only
  // the new file removed.
  rc = detail::rename_file(packed_path, path);
  if (is_error(rc)) {
    detail::remove_file(packed_path);
    return fail(rc);
  }
  detail::File packed;
  // file_ still refers to the old file after the rename, so the path has to be opened again to
  // reach the packed one.
  rc = detail::File::open(path, detail::File::Mode::kReadWrite, packed);
  if (is_error(rc)) return fail(rc);
  file_ = std::move(packed);  // closes the old file, which is gone from the directory already
  header_.record_count = live_count;
  header_changed_ = false;
  return ResultCode::kSuccess;
}

ResultCode Table::pack() {
  if (ResultCode rc = guard(); is_error(rc)) return rc;
  if (read_only_) return fail(ResultCode::kReadOnly);
  // Pending changes go out first, since the removal reads the records from the file.
  if (ResultCode rc = flush(); is_error(rc)) return rc;
  if (ResultCode rc = begin_index_change(); is_error(rc)) return rc;
  // A few deleted records are taken out where they are and the tags follow entry by entry; more
  // are dropped in a copy of the table and the tags built anew.
  constexpr std::size_t kFewRemoved = 4096;
  std::vector<uint32_t> removed;
  std::vector<std::string> removed_records;
  // More than kFewRemoved entries in removed tell that the pass stopped early, with the header's
  // count unchanged. In that case the copy below finishes the work from a table that is still
  // whole.
  ResultCode rc = remove_in_place(kFewRemoved, removed, removed_records);
  // Done before the result is looked at: even a failed pass may have moved records, so cached ones
  // could belong to other numbers.
  forget_cached_records();
  position_ = Position::kEof;
  current_ = blank_record_;
  if (is_error(rc)) return fail(rc);
  const bool few = removed.size() <= kFewRemoved;
  if (few) {
    header_changed_ = false;
  } else if (rc = replace_with_packed_copy(); is_error(rc)) {
    return rc;
  }
  const ResultCode upkept = for_each_index([&](Index& index) {
    if (!few) return index.rebuild();
    // With nothing removed the record numbers still hold, so an index that is current can stay and
    // only one that is not gets rebuilt.
    if (removed.empty()) return index.current() ? ResultCode::kSuccess : index.rebuild();
    return index.remove_records(removed, removed_records);
  });
  if (is_error(upkept)) return upkept;
  rc = top();
  // An empty table has no first record to move to; that positive code is not a failure of the
  // pack.
  return is_error(rc) ? rc : ResultCode::kSuccess;
}

}  // namespace engine
