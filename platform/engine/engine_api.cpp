// The table and field operations of engine.h, over the Table class.
#include <algorithm>

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/detail/table.h"

namespace engine {

namespace {

// Last step shared by table_open and table_create. On an error the caller's unique_ptr still owns
// whatever was built and destroys it on return. Otherwise the context's list takes ownership, and
// the raw pointer handed out stays valid while the list grows, because growth moves the owning
// pointers and not the tables.
Table* keep_open(EngineContext& ctx, ResultCode rc, std::unique_ptr<Table>& table) {
  if (is_error(rc)) return nullptr;
  ctx.state->tables.push_back(std::move(table));
  return ctx.state->tables.back().get();
}

}  // namespace

Table* table_open(EngineContext& ctx, std::string_view name) {
  std::unique_ptr<Table> table;
  const ResultCode rc = Table::open(ctx, name, table);
  return keep_open(ctx, rc, table);
}

Table* table_create(EngineContext& ctx, std::string_view name, std::span<const FieldInfo> fields) {
  std::unique_ptr<Table> table;
  const ResultCode rc = Table::create(ctx, name, fields, table);
  return keep_open(ctx, rc, table);
}

// Looks the table up in its own context's list. Erasing the entry destroys the Table, so the
// result of close() is taken first, and the caller's pointer is dead afterwards even when the
// close failed.
ResultCode table_close(Table* table) {
  if (!table) return ResultCode::kBadArgument;
  auto& tables = table->context().state->tables;
  const auto it = std::find_if(tables.begin(), tables.end(),
                               [&](const std::unique_ptr<Table>& open) { return open.get() == table; });
  if (it == tables.end()) return ResultCode::kBadArgument;
  const ResultCode rc = table->close();
  tables.erase(it);
  return rc;
}

// Ends because table_close removes the entry whatever its result. A failed close turns the result
// to -1 but does not keep the remaining tables from being closed.
int table_close_all(EngineContext& ctx) {
  int result = 0;
  auto& tables = ctx.state->tables;
  while (!tables.empty()) {
    if (is_error(table_close(tables.back().get()))) result = -1;
  }
  return result;
}

ResultCode table_top(Table& table) { return table.top(); }
ResultCode table_bottom(Table& table) { return table.bottom(); }
ResultCode table_skip(Table& table, long n) { return table.skip(n); }
bool table_eof(const Table& table) { return table.eof(); }
bool table_bof(const Table& table) { return table.bof(); }
ResultCode table_seek(Table& table, std::string_view key) { return table.seek(key); }
ResultCode table_pack(Table& table) { return table.pack(); }

long record_count(const Table& table) { return static_cast<long>(table.count()); }
long record_number(const Table& table) { return static_cast<long>(table.recno()); }
bool record_deleted(const Table& table) { return table.deleted(); }
ResultCode record_blank(Table& table) { return table.blank(); }
ResultCode record_delete(Table& table) { return table.mark_deleted(); }
ResultCode record_append_start(Table& table, int memo_mode) { return table.append_start(memo_mode); }
ResultCode record_append(Table& table) { return table.append(); }

// Numbers start at 1, so n = 1 gives fields[0]; 0 or size + 1 latches kFieldName and gives null.
// Testing n < 1 first keeps a negative number out of the unsigned cast.
Field* field_by_number(Table& table, int n) {
  auto& fields = table.fields();
  if (n < 1 || static_cast<std::size_t>(n) > fields.size()) {
    static_cast<void>(table.latch(ResultCode::kFieldName, table.name() + " field " + std::to_string(n)));
    return nullptr;
  }
  return &fields[static_cast<std::size_t>(n - 1)];
}

Field* field_by_name(Table& table, std::string_view name) {
  Field* field = table.field_named(name);
  if (!field) {
    static_cast<void>(table.latch(ResultCode::kFieldName, table.name() + " field " + std::string(name)));
  }
  return field;
}

// Keeps the order of the table's fields, so element i describes the field that field_by_number
// finds as i + 1.
std::vector<FieldInfo> field_info_list(const Table& table) {
  std::vector<FieldInfo> infos;
  for (const Field& field : table.fields()) infos.push_back(field.info());
  return infos;
}

// A field reaches its value through its table, so a Field pointer must not be used after
// table_close has destroyed that table.
std::string_view field_get_string(Field& field) { return field.table().field_text(field); }
ResultCode field_assign_string(Field& field, std::string_view text) {
  return field.table().assign(field, text);
}
std::string_view field_get_memo(Field& field) { return field.table().memo(field); }
ResultCode field_assign_memo(Field& field, std::string_view text) {
  return field.table().assign_memo(field, text);
}
const FieldInfo& field_info(const Field& field) { return field.info(); }

}  // namespace engine
