/*
 * Turns typed date text into a day number, and copies one group's identifier types from their
 * table into the current UI list, sorted once after the last record.
 */
#include "database/table_access.h"

#include <string>

#include "database/layout.h"
#include "database/trim.h"
#include "platform/ui/list/ui_list.h"

namespace db {

int32_t date_text_to_day(std::optional<std::string_view> text) {
  if (!text) return 0;
  // This check must come before the cuts below, because substr throws when its start lies past the
  // end of the text.
  if (text->size() < 10) return -1;
  std::string ccyymmdd(text->substr(0, 4));
  ccyymmdd.append(text->substr(5, 2));
  ccyymmdd.append(text->substr(8, 2));
  return engine::date_to_day_number(ccyymmdd);
}

void load_identifier_types(engine::EngineContext& ctx, std::string_view bg) {
  engine::Table* idtyp = engine::table_open(ctx, table_name(kIdtyp, bg, {}));
  engine::error_exit_check(ctx);
  engine::Field* code = engine::field_by_number(*idtyp, kIdtypCodeField);
  engine::Field* label = engine::field_by_number(*idtyp, kIdtypLabelField);
  // A table with fewer fields than the layout has latched an error; end before reading it.
  engine::error_exit_check(ctx);
  // An empty table is already at its end after table_top, so nothing is appended.
  for (engine::ResultCode at = engine::table_top(*idtyp);
       at == engine::ResultCode::kSuccess && !engine::table_eof(*idtyp);
       at = engine::table_skip(*idtyp, 1)) {
    // Not trimmed, unlike the label: padding blanks stay in the data.
    std::string type_code(engine::field_get_memo(*code));
    ui::ui_list_append(trim_right(engine::field_get_memo(*label)), std::move(type_code));
  }
  static_cast<void>(engine::table_close(idtyp));  // read-only: nothing to write back
  ui::ui_list_sort(ui::compare_text);
}

}  // namespace db
