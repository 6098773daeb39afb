/*
 * Reads the product groups from the BGS table into the current UI list and looks up single groups
 * by way of the same list. BgsReader keeps the table open for the length of one build and turns
 * records into entries. find_group_text runs that build on a pushed list of its own, then applies
 * a stricter comparison to the result.
 */
#include "browser/group_list.h"

#include <algorithm>

#include "browser/detail/open_table.h"
#include "database/layout.h"
#include "database/trim.h"
#include "platform/dos/ascii_case.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {
namespace {

// The stored code and a /B code agree in their first three characters, the end of a text
// counting as a character of its own (so "AB" does not match a stored "AB ").
bool codes_match(std::string_view stored, std::string_view code) {
  // Stored "ABC" matches "ABCD", as the fourth character is not looked at. Stored "TV " fails
  // against "TV" at the third place, a blank against the end of the text.
  for (std::size_t i = 0; i < static_cast<std::size_t>(db::kGroupCodeMax); ++i) {
    const char a = i < stored.size() ? stored[i] : '\0';
    const char b = i < code.size() ? code[i] : '\0';
    if (a != b) return false;
    if (a == '\0') return true;
  }
  return true;
}

class BgsReader {
 public:
  explicit BgsReader(engine::EngineContext& ctx) : ctx_(ctx), table_(engine::table_open(ctx, "bgs")) {
    // The check must come before the field lookups, which dereference the table pointer.
    engine::error_exit_check(ctx_);
    description_ = field(db::kBgsDescriptionField);
    code_ = field(db::kBgsCodeField);
  }
  ~BgsReader() { static_cast<void>(engine::table_close(table_)); }  // read-only: nothing to write back
  BgsReader(const BgsReader&) = delete;
  BgsReader& operator=(const BgsReader&) = delete;

  engine::Table& table() { return *table_; }
  std::string_view stored_code() { return engine::field_get_string(*code_); }

  // Appends the current record; returns the length of its description.
  std::size_t append_current() {
    std::string code(db::trim_right(engine::field_get_string(*code_)));
    const std::string_view text = db::trim_right(engine::field_get_string(*description_));
    ui::ui_list_append(text, std::move(code));
    // The length is taken after trimming, so padding does not widen the list.
    return text.size();
  }

 private:
  engine::Field* field(int number) {
    engine::Field* found = engine::field_by_number(*table_, number);
    engine::error_exit_check(ctx_);
    return found;
  }

  engine::EngineContext& ctx_;
  engine::Table* table_;
  engine::Field* description_ = nullptr;
  engine::Field* code_ = nullptr;
};

}  // namespace

GroupListResult list_product_groups(engine::EngineContext& ctx, std::span<const std::string> group_codes) {
  GroupListResult result;
  {
    BgsReader bgs(ctx);
    engine::Table& table = bgs.table();
    if (group_codes.empty()) {
      for (auto moved = engine::table_top(table); detail::on_record(moved, table);
           moved = engine::table_skip(table, 1)) {
        result.widest = std::max(result.widest, bgs.append_current());
      }
    }
    // The scan restarts at the top for each code, so the first unknown one in the order given is
    // reported. A code given twice appends its group twice.
    for (const std::string& code : group_codes) {
      bool found = false;
      for (auto moved = engine::table_top(table); !found && detail::on_record(moved, table);
           moved = engine::table_skip(table, 1)) {
        found = codes_match(bgs.stored_code(), code);
        if (found) result.widest = std::max(result.widest, bgs.append_current());
      }
      if (!found) {
        // Entries of earlier codes stay in the list, unsorted; the caller has to check
        // unknown_code before using it.
        result.unknown_code = code;
        return result;
      }
    }
  }
  ui::ui_list_sort(ui::compare_text);
  return result;
}

std::optional<std::string> find_group_text(engine::EngineContext& ctx, const std::string& code) {
  // A failed push returns before the pop, so the caller's list is not popped by mistake.
  if (ui::ui_list_push() != 0) return std::nullopt;
  ui::ui_list_set_default_compare(ui::compare_null);
  std::optional<std::string> text;
  const std::string codes[] = {code};
  if (!list_product_groups(ctx, codes).unknown_code) {
    for (const ui::ListEntry* entry : ui::ui_list_entries()) {
      const std::string* data = entry->data_text();
      // The build accepts "ABCD" for the group ABC; comparing the whole code rejects it here.
      if (data && dos::equal_ignoring_case(*data, code)) {
        // The text is copied because the entry belongs to the list that is popped below.
        text = entry->text;
        break;
      }
    }
  }
  ui::ui_list_pop();
  return text;
}

}  // namespace vantor
