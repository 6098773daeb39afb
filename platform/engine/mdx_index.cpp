// The .MDX index file and its tags (see mdx_index.h; layout in mdx_format.h).
#include "platform/engine/mdx_index.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <optional>
#include <set>

#include "platform/engine/detail/ascii_case.h"
#include "platform/engine/detail/coding.h"
#include "platform/engine/index_key.h"
#include "platform/engine/mdx_format.h"
#include "platform/engine/mdx_image.h"
#include "platform/engine/mdx_tree.h"

namespace engine::detail {
namespace {

// A tag as the builder takes it: from a definition (create) or from an open tag (rebuild).
struct TagPlan {
  std::string name;
  std::string expression;
  KeyExpression key;
  bool unique = false;
};

class MdxIndex;

class MdxTag final : public Tag {
 public:
  // A tag without a tree: attach_to gives it one.
  MdxTag(MdxIndex& index, std::string name, std::optional<KeyExpression> key)
      : index_(index), name_(std::move(name)), key_(std::move(key)) {}

  // Points the tag at its tree in the image (after an open or a rebuild).
  void attach_to(MdxImage& image, uint32_t header_page, const TagHeader& header,
                 const uint32_t& record_limit) {
    tree_.emplace(image, header_page, header, record_limit);
    cursor_valid_ = false;
  }

  std::string_view name() const override { return name_; }
  int key_length() const override { return static_cast<int>(tree_->key_length()); }
  bool unique() const override { return tree_->header().unique; }
  Index& index() const override;
  std::string key_of(std::string_view record) const override {
    return key_ ? key_->key_of(record) : std::string();
  }
  // The same into out, whose room is reused from record to record.
  void key_into(std::string_view record, std::string& out) const {
    out.clear();
    if (key_) key_->append_key(record, out);
  }

  ResultCode seek(std::string_view key, TagEntry& out) override;
  ResultCode first(TagEntry& out) override { return remember(tree_->first(cursor_, out), out); }
  ResultCode last(TagEntry& out) override { return remember(tree_->last(cursor_, out), out); }
  ResultCode next(const TagEntry& from, TagEntry& out) override;
  ResultCode prev(const TagEntry& from, TagEntry& out) override;
  const TagEntry* position_of(uint32_t recno) const override {
    return cursor_valid_ && cursor_entry_.recno == recno ? &cursor_entry_ : nullptr;
  }
  uint32_t recno_ahead(std::size_t distance) const override {
    return cursor_valid_ ? tree_->recno_ahead(cursor_, distance) : 0;
  }

  // True when the engine can compute, seek and keep this tag's keys.
  bool maintainable() const { return key_.has_value(); }
  bool byte_ordered() const { return tree_->byte_ordered(); }
  const std::optional<KeyExpression>& key() const { return key_; }
  const std::string& expression() const { return tree_->header().expression; }
  MdxTree& tree() { return *tree_; }
  // The tree changed: a remembered cursor no longer holds.
  void forget_cursor() { cursor_valid_ = false; }

 private:
  // Keeps the position of a result for the next step, and latches an engine error (also a
  // block that could not be read) with the file's name.
  ResultCode remember(ResultCode result, const TagEntry& entry);
  // A step from `from` that came back with `out`: in a byte-ordered tag a key that goes the
  // wrong way means a damaged tree.
  ResultCode stepped(ResultCode result, std::string_view from_key, const TagEntry& out,
                     bool forward);
  // A step from the remembered position, checked against its key before it is replaced.
  ResultCode step_on(bool forward, TagEntry& out);
  // An empty key stands for the key of a tag the engine cannot compute: the record decides.
  bool at_remembered(const TagEntry& from) const {
    return cursor_valid_ && cursor_entry_.recno == from.recno &&
           (from.key.empty() || cursor_entry_.key == from.key);
  }
  // For tags whose key order or keys the engine cannot compute: the entry itself, by a plain walk.
  bool find_by_walk(const TagEntry& from);

  MdxIndex& index_;
  std::string name_;
  std::optional<KeyExpression> key_;
  std::optional<MdxTree> tree_;
  // The last position handed out, so that a walk steps on without a new descent.
  TreeCursor cursor_;
  TagEntry cursor_entry_;
  bool cursor_valid_ = false;
};

class MdxIndex final : public Index {
 public:
  MdxIndex(Table* owner, RecordSource& records, std::string path,
           std::unique_ptr<MdxImage> image)
      : owner_(owner), records_(records), path_(std::move(path)), image_(std::move(image)) {}

  // Reads the tag table and every tag header, binding each key to the table's layout.
  ResultCode load_tags();
  // Checks what an open can check at once: tag headers and roots, and for writing the free list.
  ResultCode check_open() const;

  Table& table() const override { return *owner_; }
  std::span<const std::unique_ptr<Tag>> tags() const override { return tags_; }
  Tag* find_tag(std::string_view name) const override;
  ResultCode insert_record(uint32_t recno, std::string_view record) override;
  ResultCode update_record(uint32_t recno, std::string_view old_record,
                           std::string_view new_record) override;
  ResultCode remove_records(std::span<const uint32_t> removed,
                            std::span<const std::string> records) override;
  ResultCode begin_change() override;
  bool current() const override { return current_ && !image_->read_only(); }
  ResultCode rebuild() override;
  ResultCode close() override;
  // Reads the upkeep mark at open: a file left being written is rebuilt (when opened for
  // writing), a file closed current at this record count is known current.
  ResultCode take_upkeep_mark();
  // True for a file opened for writing that a run left marked as being written.
  bool left_being_written() const {
    return !image_->read_only() && image_->upkeep_mark().state == UpkeepMark::State::kWriting;
  }

  RecordSource& records() const { return records_; }
  MdxImage& image() const { return *image_; }
  const std::string& path() const override { return path_; }
  void set_record_limit(uint32_t count) { record_limit_ = count; }
  // True when the engine can keep every tag of the file current.
  bool maintainable() const {
    return std::all_of(tags_.begin(), tags_.end(), [](const std::unique_ptr<Tag>& each) {
      return static_cast<const MdxTag&>(*each).maintainable();
    });
  }

 private:
  MdxTag& tag(std::size_t i) const { return static_cast<MdxTag&>(*tags_[i]); }
  // kSuccess when the file can be changed (it was opened for writing, so every tag can be
  // kept); else latches and returns.
  ResultCode check_writable();
  ResultCode finish_change(bool left_out);
  // Adds the key to the tag, or leaves it out of a unique tag that holds it already.
  ResultCode add_key(MdxTag& each, const std::string& key, uint32_t recno, bool& left_out);
  // Latches an upkeep failure after writing back what was done.
  ResultCode fail(ResultCode code);
  void attach_tags();

  Table* owner_;
  RecordSource& records_;
  std::string path_;
  std::unique_ptr<MdxImage> image_;
  std::vector<std::unique_ptr<Tag>> tags_;
  uint32_t record_limit_ = 0;  // the highest record number a leaf may name
  bool current_ = false;       // see current()
  bool marked_writing_ = false;  // the file on disk carries the being-written mark
  // Reused by every append and change, so that they allocate nothing once these have grown.
  std::string key_;
  std::string old_key_;
  TreeCursor seek_at_;
  TagEntry seek_found_;
};

// --- Building ------------------------------------------------------------------------------------

// The order of the entries of one tag: by key bytes, then record number; for a unique tag only
// the lowest record number of each key.
std::vector<uint32_t> sorted_entries(std::string_view keys, std::size_t key_length,
                                     std::size_t count, bool unique) {
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  const char* base = keys.data();
  // Entry numbers follow record numbers, so they break ties in record order.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int by_key = std::memcmp(base + std::size_t{a} * key_length,
                                   base + std::size_t{b} * key_length, key_length);
    return by_key != 0 ? by_key < 0 : a < b;
  });
  if (unique) {
    const auto end = std::unique(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return std::memcmp(base + std::size_t{a} * key_length, base + std::size_t{b} * key_length,
                         key_length) == 0;
    });
    order.erase(end, order.end());
  }
  return order;
}

// A complete new image with the planned tags built from every record (deleted ones included).
ResultCode build_image(RecordSource& records, std::string_view table_name,
                       std::span<const TagPlan> plans, std::unique_ptr<MdxImage>& out,
                       uint32_t& record_count) {
  std::vector<std::string> keys(plans.size());
  std::vector<uint32_t> recnos;
  const ResultCode walked =
      records.for_each_record([&](uint32_t recno, std::string_view record) {
        recnos.push_back(recno);
        for (std::size_t t = 0; t < plans.size(); ++t) plans[t].key.append_key(record, keys[t]);
        return ResultCode::kSuccess;
      });
  if (walked != ResultCode::kSuccess) return walked;

  MdxFileHeader header;
  header.created = header.changed = mdx_today();
  header.table_name = ascii_upper_text(table_name.substr(0, 16));
  header.tags_in_use = static_cast<uint16_t>(plans.size());
  auto image = std::make_unique<MdxImage>(header);

  std::vector<TagTableEntry> entries(plans.size());
  for (std::size_t t = 0; t < plans.size(); ++t) {
    entries[t].header_page = image->allocate_block();
    entries[t].name = plans[t].name;
  }
  for (std::size_t t = 0; t < plans.size(); ++t) {
    TagHeader tag;
    tag.key_length = static_cast<uint16_t>(plans[t].key.length());
    tag.group_length = TagHeader::group_length_for(tag.key_length);
    tag.max_keys = TagHeader::max_keys_for(image->block_size(), tag.group_length);
    tag.unique = plans[t].unique;
    tag.key_format = static_cast<uint8_t>(kKeyFormatBase | (tag.unique ? kKeyFormatUnique : 0));
    tag.expression = plans[t].expression;
    const auto order = sorted_entries(keys[t], tag.key_length, recnos.size(), tag.unique);
    tag.root_page = build_tree(*image, tag, keys[t], recnos, order);
    keys[t] = std::string();  // release the keys of a built tag early
    tag.encode_to(std::span<uint8_t, TagHeader::encoded_size>(
        image->mutable_block(entries[t].header_page).data(), TagHeader::encoded_size));
  }
  link_tag_name_tree(entries);
  const auto pages = image->mutable_header_pages();
  for (std::size_t t = 0; t < entries.size(); ++t) {
    entries[t].encode_to(std::span<uint8_t, TagTableEntry::encoded_size>(
        pages.data() + kTagTableOffset + t * TagTableEntry::encoded_size,
        TagTableEntry::encoded_size));
  }
  record_count = recnos.empty() ? 0 : recnos.back();
  image->set_upkeep_mark(UpkeepMark{UpkeepMark::State::kCurrent, record_count});
  out = std::move(image);
  return ResultCode::kSuccess;
}

// Checks a tag list for create: names, policies, expressions.
ResultCode plan_tags(std::span<const TagDefinition> definitions, const RecordLayout& layout,
                     std::vector<TagPlan>& plans) {
  if (definitions.empty() || definitions.size() > kMaxTags) return ResultCode::kBadArgument;
  for (const TagDefinition& definition : definitions) {
    TagPlan plan;
    plan.name = ascii_upper_text(definition.name);
    const bool plain_name =
        !plan.name.empty() && plan.name.size() <= kMaxTagName &&
        std::all_of(plan.name.begin(), plan.name.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
    const bool repeated = std::any_of(plans.begin(), plans.end(),
                                      [&](const TagPlan& p) { return p.name == plan.name; });
    if (!plain_name || repeated || definition.order != 0 ||
        (definition.duplicates != kDuplicatesKept &&
         definition.duplicates != kDuplicatesLeftOut)) {
      return ResultCode::kBadArgument;
    }
    if (!definition.filter.empty() || definition.key_expression.size() > kMaxExpression) {
      return ResultCode::kKeyExpression;
    }
    const ResultCode bound = KeyExpression::bind(definition.key_expression, layout, plan.key);
    if (bound != ResultCode::kSuccess) return bound;
    plan.expression = definition.key_expression;
    plan.unique = definition.duplicates == kDuplicatesLeftOut;
    plans.push_back(std::move(plan));
  }
  return ResultCode::kSuccess;
}

// --- MdxTag --------------------------------------------------------------------------------------

Index& MdxTag::index() const { return index_; }

ResultCode MdxTag::remember(ResultCode result, const TagEntry& entry) {
  if (index_.image().take_read_failure()) result = ResultCode::kReadingFile;
  cursor_valid_ = result == ResultCode::kSuccess || result == ResultCode::kAfter;
  if (cursor_valid_) cursor_entry_ = entry;
  if (is_error(result)) return index_.records().latch(result, index_.path());
  return result;
}

ResultCode MdxTag::stepped(ResultCode result, std::string_view from_key, const TagEntry& out,
                           bool forward) {
  if (result == ResultCode::kSuccess && byte_ordered() && !from_key.empty() &&
      (forward ? out.key < from_key : out.key > from_key)) {
    result = ResultCode::kCorruptIndex;
  }
  return remember(result, out);
}

ResultCode MdxTag::seek(std::string_view key, TagEntry& out) {
  if (!byte_ordered()) {
    return index_.records().latch(ResultCode::kKeyExpression, name_);
  }
  return remember(tree_->seek(key, cursor_, out), out);
}

bool MdxTag::find_by_walk(const TagEntry& from) {
  TagEntry entry;
  // The walk is bounded: each step moves on, and every descent is depth-checked.
  for (ResultCode r = tree_->first(cursor_, entry); r == ResultCode::kSuccess;
       r = tree_->step_forward(cursor_, entry)) {
    if (entry.recno == from.recno && (from.key.empty() || entry.key == from.key)) return true;
  }
  return false;
}

ResultCode MdxTag::step_on(bool forward, TagEntry& out) {
  const TreeCursor::Level from = cursor_.path.back();
  const ResultCode result =
      forward ? tree_->step_forward(cursor_, out) : tree_->step_back(cursor_, out);
  // A step to the neighbour in the same leaf needs no order check: the keys of a leaf were
  // checked in order when it was first used.
  const TreeCursor::Level& to = cursor_.path.back();
  const bool in_leaf = to.page == from.page && to.index == (forward ? from.index + 1 : from.index - 1);
  // The key stepped from stays in cursor_entry_ until remember replaces it; a tag whose keys the
  // engine cannot compute is walked without the order check, as from an empty key.
  const bool check = maintainable() && !in_leaf;
  return stepped(result, check ? std::string_view(cursor_entry_.key) : std::string_view(), out,
                 forward);
}

ResultCode MdxTag::next(const TagEntry& from, TagEntry& out) {
  if (at_remembered(from)) return step_on(true, out);
  const std::string from_key = from.key;  // out may be from itself
  if (!byte_ordered() || from.key.empty()) {
    if (!find_by_walk(from)) return remember(ResultCode::kEof, out);
    return stepped(tree_->step_forward(cursor_, out), from_key, out, true);
  }
  TagEntry found;
  const ResultCode located = tree_->locate(from.key, from.recno, cursor_, found);
  if (located != ResultCode::kSuccess) return remember(located, out);
  if (found.key == from.key && found.recno == from.recno) {
    return stepped(tree_->step_forward(cursor_, out), from_key, out, true);
  }
  out = std::move(found);
  return remember(ResultCode::kSuccess, out);
}

ResultCode MdxTag::prev(const TagEntry& from, TagEntry& out) {
  if (at_remembered(from)) return step_on(false, out);
  const std::string from_key = from.key;  // out may be from itself
  if (!byte_ordered() || from.key.empty()) {
    if (!find_by_walk(from)) return remember(ResultCode::kBof, out);
    return stepped(tree_->step_back(cursor_, out), from_key, out, false);
  }
  TagEntry found;
  // From the first entry not before the position (or the end), one step back.
  const ResultCode located = tree_->locate(from.key, from.recno, cursor_, found);
  if (is_error(located)) return remember(located, out);
  return stepped(tree_->step_back(cursor_, out), from_key, out, false);
}

// --- MdxIndex ------------------------------------------------------------------------------------

ResultCode MdxIndex::load_tags() {
  const auto pages = image_->header_pages();
  for (std::size_t t = 0; t < image_->header().tags_in_use; ++t) {
    TagTableEntry entry;
    if (entry.decode_from(std::span<const uint8_t, TagTableEntry::encoded_size>(
            pages.data() + kTagTableOffset + t * TagTableEntry::encoded_size,
            TagTableEntry::encoded_size)) != ResultCode::kSuccess ||
        !image_->is_block_page(entry.header_page)) {
      return ResultCode::kCorruptIndex;
    }
    TagHeader header;
    if (header.decode_from(std::span<const uint8_t, TagHeader::encoded_size>(
                               image_->block(entry.header_page).data(), TagHeader::encoded_size),
                           image_->block_size()) != ResultCode::kSuccess) {
      return ResultCode::kCorruptIndex;
    }
    // Keys the engine can compute and order: ascending character keys of fields, no filter.
    std::optional<KeyExpression> key;
    KeyExpression bound;
    if (header.key_type == 'C' && (header.key_format & kKeyFormatDescending) == 0 &&
        !header.has_filter &&
        KeyExpression::bind(header.expression, records_.layout(), bound) == ResultCode::kSuccess &&
        bound.length() == header.key_length) {
      key = std::move(bound);
    }
    auto tag = std::make_unique<MdxTag>(*this, ascii_upper_text(entry.name), std::move(key));
    tag->attach_to(*image_, entry.header_page, header, record_limit_);
    tags_.push_back(std::move(tag));
  }
  return ResultCode::kSuccess;
}

ResultCode MdxIndex::check_open() const {
  std::set<uint32_t> fixed_pages;  // tag headers and roots: each in one place only
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    const MdxTree& tree = tag(t).tree();
    if (!fixed_pages.insert(tree.header_page()).second ||
        !fixed_pages.insert(tree.header().root_page).second ||
        tree.check_root() != ResultCode::kSuccess) {
      return ResultCode::kCorruptIndex;
    }
  }
  if (image_->read_only()) return ResultCode::kSuccess;
  // A free block is handed out for new nodes: it must not be a live one.
  std::vector<uint32_t> free;
  if (const ResultCode r = image_->free_pages(free); r != ResultCode::kSuccess) return r;
  for (const uint32_t page : free) {
    if (fixed_pages.count(page) != 0) return ResultCode::kCorruptIndex;
  }
  return image_->take_read_failure() ? ResultCode::kReadingFile : ResultCode::kSuccess;
}

Tag* MdxIndex::find_tag(std::string_view name) const {
  for (const auto& each : tags_) {
    if (equal_ignoring_case(each->name(), name)) return each.get();
  }
  return nullptr;
}

ResultCode MdxIndex::check_writable() {
  if (image_->read_only()) return records_.latch(ResultCode::kReadOnly, path_);
  return ResultCode::kSuccess;
}

ResultCode MdxIndex::finish_change(bool left_out) {
  for (std::size_t t = 0; t < tags_.size(); ++t) tag(t).forget_cursor();
  if (const ResultCode written = image_->write_back(); written != ResultCode::kSuccess) {
    return records_.latch(written, path_);
  }
  return left_out ? ResultCode::kDuplicateLeftOut : ResultCode::kSuccess;
}

ResultCode MdxIndex::insert_record(uint32_t recno, std::string_view record) {
  if (const ResultCode writable = check_writable(); writable != ResultCode::kSuccess) {
    return writable;
  }
  record_limit_ = std::max(record_limit_, recno);
  image_->mark_changed();
  bool left_out = false;
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    tag(t).key_into(record, key_);
    const ResultCode added = add_key(tag(t), key_, recno, left_out);
    if (added != ResultCode::kSuccess) return fail(added);
  }
  return finish_change(left_out);
}

ResultCode MdxIndex::update_record(uint32_t recno, std::string_view old_record,
                                   std::string_view new_record) {
  if (const ResultCode writable = check_writable(); writable != ResultCode::kSuccess) {
    return writable;
  }
  bool changed = false;
  bool left_out = false;
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    MdxTag& each = tag(t);
    each.key_into(old_record, old_key_);
    each.key_into(new_record, key_);
    if (old_key_ == key_) continue;
    if (!changed) image_->mark_changed();
    changed = true;
    // The tag keeps one record of a key; which one a build would keep, only a build knows.
    if (each.unique()) current_ = false;
    // A unique tag may hold this key on another record: only this record's entry goes.
    ResultCode result = each.tree().remove(old_key_, recno);
    if (result == ResultCode::kSuccess || result == ResultCode::kEof) {
      result = add_key(each, key_, recno, left_out);
    }
    if (result != ResultCode::kSuccess) return fail(result);
  }
  if (!changed) return ResultCode::kSuccess;
  return finish_change(left_out);
}

ResultCode MdxIndex::add_key(MdxTag& each, const std::string& key, uint32_t recno,
                             bool& left_out) {
  if (each.unique()) {
    const ResultCode present = each.tree().seek(key, seek_at_, seek_found_);
    if (is_error(present)) return present;
    if (present == ResultCode::kSuccess) {
      left_out = true;
      return ResultCode::kSuccess;
    }
  }
  return each.tree().insert(key, recno);
}

ResultCode MdxIndex::fail(ResultCode code) {
  for (std::size_t t = 0; t < tags_.size(); ++t) tag(t).forget_cursor();
  // What was changed before the failure is still written, so the file stays a valid tree.
  static_cast<void>(image_->write_back());
  if (image_->take_read_failure()) code = ResultCode::kReadingFile;
  return records_.latch(code, path_);
}

ResultCode MdxIndex::remove_records(std::span<const uint32_t> removed,
                                    std::span<const std::string> records) {
  if (const ResultCode writable = check_writable(); writable != ResultCode::kSuccess) {
    return writable;
  }
  if (!current_) return rebuild();
  image_->mark_changed();
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    MdxTag& each = tag(t);
    for (std::size_t r = 0; r < removed.size(); ++r) {
      const ResultCode gone = each.tree().remove(each.key_of(records[r]), removed[r]);
      if (is_error(gone)) return fail(gone);
      // Which record keeps the key now, only a build from the records knows.
      if (gone == ResultCode::kSuccess && each.unique()) return rebuild();
    }
  }
  // Nearly every leaf names a record after the first removed one: the leaves are renumbered in
  // large pieces of the file, not block by block.
  std::vector<uint8_t> leaf_of(image_->header().page_count, 0);
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    const ResultCode marked = tag(t).tree().mark_leaves(leaf_of, static_cast<uint8_t>(t + 1));
    if (marked != ResultCode::kSuccess) return fail(marked);
  }
  for (std::size_t t = 0; t < tags_.size(); ++t) tag(t).forget_cursor();
  const ResultCode renumbered = image_->change_in_place(
      leaf_of, [&](uint32_t page, std::span<uint8_t> block, bool& changed) {
        return tag(leaf_of[page] - 1u).tree().renumber_leaf(block, removed, changed);
      });
  if (renumbered != ResultCode::kSuccess) return fail(renumbered);
  record_limit_ -= static_cast<uint32_t>(removed.size());
  return finish_change(false);
}

ResultCode MdxIndex::begin_change() {
  if (marked_writing_ || image_->read_only()) return ResultCode::kSuccess;
  if (image_->write_upkeep_mark(UpkeepMark{UpkeepMark::State::kWriting, 0}) !=
      ResultCode::kSuccess) {
    return records_.latch(ResultCode::kWritingFile, path_);
  }
  marked_writing_ = true;
  return ResultCode::kSuccess;
}

ResultCode MdxIndex::take_upkeep_mark() {
  if (image_->read_only()) return ResultCode::kSuccess;
  if (left_being_written()) {
    // What the killed run left may lag behind the table or be torn: build it from the table.
    const ResultCode rebuilt = rebuild();
    // rebuild latched already; the open reports the code as its own.
    return rebuilt;
  }
  const UpkeepMark mark = image_->upkeep_mark();
  current_ = mark.state == UpkeepMark::State::kCurrent && mark.record_count == record_limit_;
  return ResultCode::kSuccess;
}

ResultCode MdxIndex::rebuild() {
  if (const ResultCode writable = check_writable(); writable != ResultCode::kSuccess) {
    return writable;
  }
  std::vector<TagPlan> plans;
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    MdxTag& each = tag(t);
    plans.push_back(TagPlan{std::string(each.name()), each.expression(), *each.key(),
                            each.unique()});
  }
  std::unique_ptr<MdxImage> rebuilt;
  uint32_t record_count = 0;
  ResultCode result =
      build_image(records_, image_->header().table_name, plans, rebuilt, record_count);
  if (result == ResultCode::kSuccess) result = rebuilt->save_as(path_);
  if (result != ResultCode::kSuccess) return records_.latch(result, path_);
  image_ = std::move(rebuilt);
  record_limit_ = record_count;
  current_ = true;
  marked_writing_ = false;
  attach_tags();
  return ResultCode::kSuccess;
}

void MdxIndex::attach_tags() {
  const auto pages = image_->header_pages();
  for (std::size_t t = 0; t < tags_.size(); ++t) {
    const uint32_t header_page =
        decode_u32(pages.data() + kTagTableOffset + t * TagTableEntry::encoded_size);
    TagHeader header;
    static_cast<void>(header.decode_from(  // written by build_image just now
        std::span<const uint8_t, TagHeader::encoded_size>(image_->block(header_page).data(),
                                                          TagHeader::encoded_size),
        image_->block_size()));
    tag(t).attach_to(*image_, header_page, header, record_limit_);
  }
}

ResultCode MdxIndex::close() {
  ResultCode result = image_->read_only() ? ResultCode::kSuccess : image_->write_back();
  // The tags have caught up with every change: the mark says so, last.
  if (result == ResultCode::kSuccess && marked_writing_) {
    const UpkeepMark mark = current_ ? UpkeepMark{UpkeepMark::State::kCurrent, record_limit_}
                                     : UpkeepMark{};
    result = image_->write_upkeep_mark(mark);
  }
  if (result != ResultCode::kSuccess) {
    static_cast<void>(image_->close());  // the write failure is the one to report
    return records_.latch(result, path_);
  }
  result = image_->close();
  return result == ResultCode::kSuccess ? result : records_.latch(result, path_);
}

}  // namespace

ResultCode open_mdx(Table* owner, RecordSource& records, const std::string& path, bool read_only,
                    uint32_t record_count, std::unique_ptr<Index>& out) {
  std::unique_ptr<MdxImage> image;
  ResultCode result = MdxImage::open(path, read_only, image);
  if (result != ResultCode::kSuccess) return result;
  auto index = std::make_unique<MdxIndex>(owner, records, path, std::move(image));
  index->set_record_limit(record_count);
  result = index->load_tags();
  // A file left being written is built anew from its tag definitions: its tree may be torn.
  if (result == ResultCode::kSuccess && !index->left_being_written()) result = index->check_open();
  // A tag whose keys the engine cannot compute would go stale with the table's next change.
  if (result == ResultCode::kSuccess && !read_only && !index->maintainable()) {
    result = ResultCode::kKeyExpression;
  }
  if (result == ResultCode::kSuccess) result = index->take_upkeep_mark();
  if (result != ResultCode::kSuccess) return result;
  out = std::move(index);
  return ResultCode::kSuccess;
}

ResultCode create_mdx(Table* owner, RecordSource& records, const std::string& path,
                      std::string_view table_name, std::span<const TagDefinition> tags,
                      std::unique_ptr<Index>& out) {
  std::vector<TagPlan> plans;
  ResultCode result = plan_tags(tags, records.layout(), plans);
  if (result != ResultCode::kSuccess) return result;
  std::unique_ptr<MdxImage> image;
  uint32_t record_count = 0;
  result = build_image(records, table_name, plans, image, record_count);
  if (result == ResultCode::kSuccess) result = image->save_as(path);
  if (result != ResultCode::kSuccess) return result;
  auto index = std::make_unique<MdxIndex>(owner, records, path, std::move(image));
  index->set_record_limit(record_count);
  result = index->load_tags();
  if (result != ResultCode::kSuccess) return result;
  result = index->take_upkeep_mark();
  if (result != ResultCode::kSuccess) return result;
  out = std::move(index);
  return ResultCode::kSuccess;
}

}  // namespace engine::detail
