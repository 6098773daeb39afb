// The index operations of the engine interface (engine.h): opening, creating, closing and
// rebuilding a table's .MDX files, and finding and selecting their tags.
#include <algorithm>
#include <array>
#include <string>

#include "platform/engine/detail/file.h"
#include "platform/engine/detail/file_names.h"
#include "platform/engine/detail/table.h"
#include "platform/engine/engine.h"
#include "platform/engine/mdx_format.h"
#include "platform/engine/mdx_index.h"

namespace engine {
namespace {

bool latched(const Table& table) { return error_code(table.context()) != ResultCode::kSuccess; }

// The file's base name: the given name, or the table's own when it is empty.
std::string base_name(const Table& table, std::string_view name) {
  return name.empty() ? table.name() : std::string(name);
}

}  // namespace

namespace detail {

ResultCode open_index_file(Table& table, RecordSource& records, const std::string& path,
                           bool read_only, std::unique_ptr<Index>& out) {
  return open_mdx(&table, records, path, read_only, static_cast<uint32_t>(record_count(table)),
                  out);
}

ResultCode create_index_file(Table& table, RecordSource& records, const std::string& path,
                             std::span<const TagDefinition> tags, std::unique_ptr<Index>& out) {
  return create_mdx(&table, records, path, table.name(), tags, out);
}

}  // namespace detail

Index* index_open(Table& table, std::string_view name) {
  if (latched(table)) return nullptr;
  const std::string base = base_name(table, name);
  const auto path = detail::find_file(base, "MDX");
  if (!path) {
    static_cast<void>(table.latch(ResultCode::kOpeningFile, base + ".MDX"));
    return nullptr;
  }
  // A file open already (as the production index, say) is not opened twice: two copies of its
  // blocks would overwrite each other's changes.
  for (const auto& open : table.indexes()) {
    if (open->path() == *path) return open.get();
  }
  std::unique_ptr<Index> index;
  const ResultCode opened =
      detail::open_index_file(table, table, *path, table.read_only(), index);
  if (opened != ResultCode::kSuccess) {
    static_cast<void>(table.latch(opened, *path));
    return nullptr;
  }
  table.indexes().push_back(std::move(index));
  return table.indexes().back().get();
}

Index* index_create(Table& table, std::string_view name, std::span<const TagDefinition> tags) {
  if (latched(table)) return nullptr;
  const std::string base = base_name(table, name);
  if (!detail::is_plain_name(base)) {
    static_cast<void>(table.latch(ResultCode::kOpeningFile, base));
    return nullptr;
  }
  const std::string context = base + ".MDX";
  if (table.read_only()) {
    static_cast<void>(table.latch(ResultCode::kReadOnly, context));
    return nullptr;
  }
  const auto existing = detail::find_file(base, "MDX");
  if (existing && table.context().create_fails_if_exists) {
    static_cast<void>(table.latch(ResultCode::kCreatingFile, *existing));
    return nullptr;
  }
  // The keys come from the records on disk: write back a changed current record first.
  if (is_error(table.flush())) return nullptr;
  const std::string path = existing ? *existing : detail::new_file_name(base, "MDX");
  std::unique_ptr<Index> index;
  const ResultCode created = detail::create_index_file(table, table, path, tags, index);
  if (created != ResultCode::kSuccess) {
    static_cast<void>(table.latch(created, path));
    return nullptr;
  }
  table.indexes().push_back(std::move(index));
  return table.indexes().back().get();
}

ResultCode index_close(Index* index) {
  if (index == nullptr) return ResultCode::kBadArgument;
  Table& table = index->table();
  // A changed current record still has to reach this file's tags.
  const ResultCode flushed = table.flush();
  if (table.selected_tag() != nullptr && &table.selected_tag()->index() == index) {
    table.set_selected_tag(nullptr);
  }
  const ResultCode closed = index->close();
  auto& indexes = table.indexes();
  indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                               [&](const std::unique_ptr<Index>& each) {
                                 return each.get() == index;
                               }),
                indexes.end());
  return is_error(flushed) ? flushed : closed;
}

ResultCode index_rebuild(Index& index) {
  Table& table = index.table();
  if (latched(table)) return error_code(table.context());
  const ResultCode flushed = table.flush();
  if (is_error(flushed)) return flushed;
  // Tags kept current since they were built or opened hold what a build would give them.
  return index.current() ? ResultCode::kSuccess : index.rebuild();
}

bool index_marked_being_written(std::string_view name) {
  const auto path = detail::find_file(name, "MDX");
  if (!path) return false;
  detail::File file;
  if (detail::File::open(*path, detail::File::Mode::kRead, file) != ResultCode::kSuccess) {
    return false;
  }
  std::array<unsigned char, detail::UpkeepMark::encoded_size> bytes{};
  if (file.read_at(detail::UpkeepMark::offset, bytes) != ResultCode::kSuccess) return false;
  detail::UpkeepMark mark;
  mark.decode_from(bytes);
  return mark.state == detail::UpkeepMark::State::kWriting;
}

Tag* tag_find(Table& table, std::string_view name) {
  if (latched(table)) return nullptr;
  for (const auto& index : table.indexes()) {
    if (Tag* tag = index->find_tag(name)) return tag;
  }
  static_cast<void>(table.latch(ResultCode::kTagName, name));
  return nullptr;
}

ResultCode tag_select(Table& table, Tag* tag) {
  table.set_selected_tag(tag);
  return ResultCode::kSuccess;
}

std::string_view tag_name(const Tag& tag) { return tag.name(); }

int tag_key_length(const Tag& tag) { return tag.key_length(); }

}  // namespace engine
