#include "database/export_writer.h"

#include <cstdio>
#include <forward_list>
#include <span>

#include "database/console_progress.h"
#include "database/field_access.h"
#include "database/layout.h"
#include "database/table_access.h"
#include "database/tag_table.h"
#include "database/trim.h"

namespace db {
namespace {

using engine::ResultCode;

// The mark letters in the order in which their records are exported, with the status line that
// an entry shows for each.
struct MarkLine {
  char mark;
  std::string_view status_line;
};
constexpr MarkLine kCureMarks[] = {
    {kExportAdded, "STATUS : Added\n\n"},
    {kExportEdited, "STATUS : Edited\n\n"},
    {kExportCopied, "STATUS : Copied\n\n"},
    {kExportRestriction, "STATUS : Restriction edited\n\n"},
    {kExportSymptom, "STATUS : Symptom edited\n\n"},
};
constexpr MarkLine kInfoMarks[] = {
    {kExportAdded, "STATUS : Added\n\n"},
    {kExportCopied, "STATUS : Copied\n\n"},
    {kExportEdited, "STATUS : Edited\n\n"},
};

// Field positions the writer reads by number.
constexpr int kNumberField = 1;       // CUR, INF: CURE_ID, INFO_ID; RST: CURE_ID
constexpr int kTextField = 2;         // CUR, INF: the memo text; RST: the restriction
constexpr int kExportField = 5;       // CUR, INF: EXP_STATUS
constexpr int kLinkProductField = 1;  // SCD, IND: PRODUCT_ID
constexpr int kScdCategoryField = 2;  // SCD: CAT_ID
constexpr int kScdSymptomField = 3;   // SCD: SYMPTOM_ID
constexpr int kScdNumberField = 4;    // SCD: CURE_ID
constexpr int kIndNumberField = 2;    // IND: INFO_ID
constexpr int kSymTextField = 3;      // SYM: DESCR

// The identifiers of the link rows of one record, in the reverse order of the rows (each new one
// goes in front); an identifier linked twice is listed twice.
using IdentifierList = std::forward_list<std::string>;

IdentifierList linked_identifiers(engine::EngineContext& ctx, engine::Table& links,
                                  int number_field, std::string_view record_number) {
  IdentifierList identifiers;
  ResultCode result = engine::table_seek(links, record_number);
  while (result == ResultCode::kSuccess && field_text(ctx, links, number_field) == record_number) {
    identifiers.push_front(std::string(trim_right(field_text(ctx, links, kLinkProductField))));
    result = engine::table_skip(links, 1);
  }
  return identifiers;
}

// A label line: "HEAD : first, second, ...\n\n", or "HEAD :\n\n" without identifiers.
std::string label_line(std::string_view head, const IdentifierList* identifiers) {
  std::string line(head);
  line += " :";
  if (identifiers != nullptr && !identifiers->empty()) {
    const char* separator = " ";
    for (const std::string& identifier : *identifiers) {
      line += separator;
      line += identifier;
      separator = ", ";
    }
  }
  line += "\n\n";
  return line;
}

// The CHASSIS and TYPENUMBER(S) lines: with one identifier type every identifier stands under
// TYPENUMBER(S); with two, the kind of the first identifier of the list decides for all of them.
struct LabelLines {
  std::string chassis;
  std::string type_numbers;
};

LabelLines label_lines(engine::EngineContext& ctx, std::string_view bg, int id_type_count,
                       const IdentifierList& identifiers) {
  const bool under_chassis = id_type_count != 1 && !identifiers.empty() &&
                             identifier_kind(ctx, bg, identifiers.front()) == kPrimaryIdentifier;
  return {label_line("CHASSIS", under_chassis ? &identifiers : nullptr),
          label_line("TYPENUMBER(S)", under_chassis ? nullptr : &identifiers)};
}

constexpr std::string_view kEntryEnd = "\nINFORMATION END\n\n";

// Writes TEXT into the export file in one write, so a kill leaves all of it there or none.
bool write_through(const ExportFile& out, std::string_view text) {
  return out.file.write_at_once(text);
}

int write_failed(const ExportFile& out) {
  console_message("Can not write Export File %s\n", out.dos_name.c_str());
  return 1;
}

// Writes the lines of an entry that stopped half-way, then the message of the stop; status 1.
int stop_with(engine::EngineContext& ctx, const ExportFile& out, std::string_view entry_so_far,
              const std::string& message) {
  engine::error_exit_check(ctx);  // a failed seek is the engine's to report
  if (!write_through(out, entry_so_far)) return write_failed(out);
  console_message("%s", message.c_str());
  return 1;
}

// The next marked record of a table whose export tag is selected, trying the marks in order; the
// table then stands on it. Null when no record carries any of them.
const MarkLine* next_marked(engine::Table& table, std::span<const MarkLine> marks) {
  for (const MarkLine& mark : marks) {
    if (engine::table_seek(table, std::string_view(&mark.mark, 1)) == ResultCode::kSuccess) {
      return &mark;
    }
  }
  return nullptr;
}

// Clears the mark of the record an entry was written for.
void blank_mark(engine::EngineContext& ctx, engine::Table& table) {
  static_cast<void>(engine::field_assign_string(checked_field(ctx, table, kExportField),
                                                std::string_view(&kExportNone, 1)));
  engine::error_exit_check(ctx);  // a mark that cannot be cleared would be exported again
}

// Ends ENTRY with the record's text and the end line, writes it through and clears the record's
// mark; the stop when the write fails.
ExportStop finish_entry(engine::EngineContext& ctx, const ExportFile& out, std::string& entry,
                        std::string_view text, engine::Table& table) {
  entry += text;
  entry += kEntryEnd;
  if (out.entry_on_drive != nullptr && !out.entry_on_drive->empty() && *out.entry_on_drive == entry) {
    out.entry_on_drive->clear();
  } else if (!write_through(out, entry)) {
    return write_failed(out);
  }
  blank_mark(ctx, table);
  return std::nullopt;
}

void close_tables(engine::EngineContext& ctx, std::span<const TaggedTable> tables) {
  for (const TaggedTable& tagged : tables) {
    static_cast<void>(engine::index_close(tagged.index));  // a failure latches; checked below
    static_cast<void>(engine::table_close(tagged.table));
  }
  engine::error_exit_check(ctx);
}

// The tables of the cure export.
struct CureTables {
  TaggedTable links;         // SCD, tag SCI
  TaggedTable cures;         // CUR, tag CES
  TaggedTable symptoms;      // SYM, tag SYS
  TaggedTable restrictions;  // RST, tag RSI
};

ExportStop write_cure_entry(engine::EngineContext& ctx, const ExportFile& out, const CureTables& t,
                            std::string_view bg, std::string_view lang, int id_type_count,
                            const MarkLine& mark) {
  engine::Table& cures = *t.cures.table;
  engine::Table& links = *t.links.table;
  const std::string number = field_text(ctx, cures, kNumberField);
  const std::string text(engine::field_get_memo(checked_field(ctx, cures, kTextField)));

  const IdentifierList identifiers = linked_identifiers(ctx, links, kScdNumberField, number);
  const LabelLines labels = label_lines(ctx, bg, id_type_count, identifiers);
  std::string restriction_line = "RESTRICTIONS :\n\n";
  if (engine::table_seek(*t.restrictions.table, number) == ResultCode::kSuccess) {
    restriction_line = "RESTRICTIONS : ";
    restriction_line += trim_right(field_text(ctx, *t.restrictions.table, kTextField));
    restriction_line += "\n\n";
  }
  std::string entry = "LOCAL CURE NUMBER : " + number + "\n\n";
  entry += mark.status_line;
  entry += labels.chassis;
  entry += restriction_line;
  entry += labels.type_numbers;

  if (engine::table_seek(links, number) != ResultCode::kSuccess) {
    return stop_with(
        ctx, out, entry,
        "Cure_id " + number + " not found in SCD" + std::string(bg) + std::string(lang));
  }
  const std::string category = field_text(ctx, links, kScdCategoryField);
  char symptom_key[16];
  std::snprintf(symptom_key, sizeof symptom_key, "%-3.3s%-4.4s", category.c_str(),
                field_text(ctx, links, kScdSymptomField).c_str());
  entry += "FAULT AREA : " + category + "\n\n";
  entry += "REFERENCE NUMBER : " + std::string(bg) + "-\n\n";
  entry += "INFORMATION TYPE : 1\n\n";
  entry += "SYMPTOM :\n";
  if (engine::table_seek(*t.symptoms.table, symptom_key) != ResultCode::kSuccess) {
    return stop_with(ctx, out, entry,
                     "Seekval " + std::string(symptom_key) + " not found in SYM" + std::string(bg) +
                         std::string(lang));
  }
  entry += trim_right(field_text(ctx, *t.symptoms.table, kSymTextField));
  entry += "\n\nCURE :\n";
  return finish_entry(ctx, out, entry, text, cures);
}

ExportStop write_info_entry(engine::EngineContext& ctx, const ExportFile& out, engine::Table& infos,
                            engine::Table& links, std::string_view bg, int id_type_count,
                            const MarkLine& mark) {
  const std::string number = field_text(ctx, infos, kNumberField);
  const std::string text(engine::field_get_memo(checked_field(ctx, infos, kTextField)));
  const IdentifierList identifiers = linked_identifiers(ctx, links, kIndNumberField, number);
  const LabelLines labels = label_lines(ctx, bg, id_type_count, identifiers);

  std::string entry = "LOCAL INFO NUMBER : " + number + "\n\n";
  entry += mark.status_line;
  entry += labels.chassis;
  entry += "RESTRICTIONS :\n\n";
  entry += labels.type_numbers;
  entry += "REFERENCE NUMBER : " + std::string(bg) + "-\n\n";
  entry += "INFORMATION TYPE : 2\n\n";
  entry += "INFORMATION :\n";
  return finish_entry(ctx, out, entry, text, infos);
}

}  // namespace

std::string last_export_entry(std::string_view export_text) {
  if (!export_text.ends_with(kEntryEnd)) return {};
  const std::string_view before = export_text.substr(0, export_text.size() - kEntryEnd.size());
  const std::size_t previous_end = before.rfind(kEntryEnd);
  const std::size_t start = previous_end == std::string_view::npos ? 0 : previous_end + kEntryEnd.size();
  return std::string(export_text.substr(start));
}

ExportStop export_cures(engine::EngineContext& ctx, const ExportFile& out, std::string_view bg,
                        std::string_view lang, int id_type_count) {
  ctx.read_only_open = false;
  const CureTables tables{open_table_tagged(ctx, kScd.code, kScdCureTag, bg, lang),
                          open_table_tagged(ctx, kCur.code, kCurExportTag, bg, lang),
                          open_table_tagged(ctx, kSym.code, kSymSymptomTag, bg, lang),
                          open_table_tagged(ctx, kRst.code, kRstCureTag, bg, lang)};
  ExportStop stop;
  while (!stop) {
    const MarkLine* mark = next_marked(*tables.cures.table, kCureMarks);
    if (mark == nullptr) break;
    stop = write_cure_entry(ctx, out, tables, bg, lang, id_type_count, *mark);
  }
  if (stop) return stop;
  static_cast<void>(engine::index_rebuild(*tables.cures.index));  // a failure latches
  const TaggedTable all[] = {tables.links, tables.cures, tables.symptoms, tables.restrictions};
  close_tables(ctx, all);
  ctx.read_only_open = true;
  return std::nullopt;
}

ExportStop export_infos(engine::EngineContext& ctx, const ExportFile& out, std::string_view bg,
                        std::string_view lang, int id_type_count) {
  ctx.read_only_open = false;
  const TaggedTable links = open_table_tagged(ctx, kInd.code, kIndInfoTag, bg, lang);
  const TaggedTable infos = open_table_tagged(ctx, kInf.code, kInfExportTag, bg, lang);
  ExportStop stop;
  while (!stop) {
    const MarkLine* mark = next_marked(*infos.table, kInfoMarks);
    if (mark == nullptr) break;
    stop = write_info_entry(ctx, out, *infos.table, *links.table, bg, id_type_count, *mark);
  }
  if (stop) return stop;
  static_cast<void>(engine::index_rebuild(*infos.index));  // a failure latches
  const TaggedTable all[] = {links, infos};
  close_tables(ctx, all);
  ctx.read_only_open = true;
  return std::nullopt;
}

int identifier_kind(engine::EngineContext& ctx, std::string_view bg, std::string_view identifier) {
  const TaggedTable identifiers =
      open_table_tagged(ctx, kPrdid.code, kPrdidPrimaryUniqueTag, bg, "");
  // The stored form is the whole key of the tag, so only the identifier itself is found, never a
  // longer one that begins with it.
  char stored[kIdentifierWidth + 1];
  std::snprintf(stored, sizeof stored, "%-20.20s", std::string(trim_right(identifier)).c_str());
  const bool primary = engine::table_seek(*identifiers.table, stored) == ResultCode::kSuccess;
  const TaggedTable all[] = {identifiers};
  close_tables(ctx, all);
  return primary ? kPrimaryIdentifier : kSecondaryIdentifier;
}

}  // namespace db
