/*
 * Walks a link table in record-number order and appends what it finds to the current UI list. Both
 * builders let links_of choose between the cure and information tables, open the choice through
 * OpenTable, seek to a start key and skip forward record by record. Their loops rely on the index
 * order of the tag: it puts equal numbers next to one another.
 */
#include "browser/edit/record_number_lists.h"

#include <string>

#include "browser/detail/open_table.h"
#include "database/layout.h"
#include "database/tag_table.h"
#include "database/trim.h"
#include "platform/ui/list/ui_list.h"

namespace vantor {
namespace {

using detail::OpenTable;
using detail::on_record;
using engine::ResultCode;

// The first key that can hold a local number.
constexpr std::string_view kFirstLocalKey = "900000";

struct LinkFamily {
  std::string_view table;
  std::string_view number_tag;
  std::string_view number_field;
};

constexpr LinkFamily kCureLinks{db::kScd.code, db::kScdCureTag, db::kCureIdField};
constexpr LinkFamily kInfoLinks{db::kInd.code, db::kIndInfoTag, db::kInfoIdField};

const LinkFamily& links_of(RecordKind kind) { return kind == RecordKind::kCure ? kCureLinks : kInfoLinks; }

}  // namespace

void list_local_numbers(engine::EngineContext& ctx, RecordKind kind, std::string_view bg,
                        std::string_view lang) {
  const LinkFamily& family = links_of(kind);
  OpenTable links(ctx, family.table, family.number_tag, bg, lang);
  engine::Field& number = links.field(family.number_field);
  // Equal numbers are neighbours in the index, so comparing with the last one listed is enough:
  // 900001, 900001, 900003 gives two entries.
  std::string last_listed;
  for (ResultCode at = engine::table_seek(links.table(), kFirstLocalKey); on_record(at, links.table());
       at = engine::table_skip(links.table(), 1)) {
    const std::string_view text = engine::field_get_string(number);
    // A key that sorts after "900000" need not read as a local number (one beginning with a letter).
    if (!db::is_local_number(text) || text == last_listed) continue;
    last_listed = text;
    ui::ui_list_append(text);
  }
}

void list_record_identifiers(engine::EngineContext& ctx, RecordKind kind, std::string_view bg,
                             std::string_view lang, std::string_view number) {
  const LinkFamily& family = links_of(kind);
  OpenTable links(ctx, family.table, family.number_tag, bg, lang);
  engine::Field& link_number = links.field(family.number_field);
  engine::Field& product = links.field(db::kProductIdField);
  // The walk needs an exact hit and ends at the first other number. Only the stored side is
  // trimmed, so NUMBER must come without trailing blanks.
  for (ResultCode at = engine::table_seek(links.table(), number);
       at == ResultCode::kSuccess && db::trim_right(engine::field_get_string(link_number)) == number;
       at = engine::table_skip(links.table(), 1)) {
    ui::ui_list_append(engine::field_get_string(product));
  }
  // Within one number the index says nothing of the identifier order, hence the sort.
  ui::ui_list_sort(ui::compare_text);
}

}  // namespace vantor
