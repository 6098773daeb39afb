#include "browser/writers/text_for_identifiers.h"

#include <optional>
#include <string>
#include <utility>

#include "browser/detail/open_table.h"
#include "browser/writers/detail/pending_change.h"
#include "browser/writers/detail/writer_support.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/local_records.h"
#include "database/layout.h"

namespace vantor {
namespace {

// The memo text of record NUMBER; nullopt when the table lacks it.
std::optional<std::string> record_text(const WriterContext& w, RecordKind kind,
                                       std::string_view bg, std::string_view lang,
                                       std::string_view number) {
  const detail::KindTables& tables = detail::kind_tables(kind);
  detail::OpenTable records(w.ctx, tables.records, tables.record_number_tag, bg, lang);
  if (!detail::found(records.table(), number)) return std::nullopt;
  return std::string(engine::field_get_memo(records.field(db::kDescrField)));
}

IdentifierPair as_pair(const detail::ChosenIdentifier& identifier) {
  if (identifier.secondary) return {std::nullopt, identifier.stored};
  return {identifier.stored, std::nullopt};
}

}  // namespace

void store_text_for_identifiers(const WriterContext& w, RecordKind kind, std::string_view bg,
                                std::string_view lang, std::string_view number,
                                std::string_view text, std::string_view category,
                                std::string_view symptom,
                                const std::vector<IdentifierPair>& identifiers) {
  if (identifiers.empty()) return;
  detail::WriteSession session(w);
  if (session.refused()) return;
  const std::optional<std::string> new_number = append_local_record(w, kind, bg, lang, text);
  if (!new_number) return;
  detail::TextForIdentifiers change{kind, std::string(number), *new_number, std::string(text),
                                    kind == RecordKind::kCure ? std::string(category) : "",
                                    kind == RecordKind::kCure ? std::string(symptom) : "",
                                    {}};
  for (const IdentifierPair& pair : identifiers) {
    change.identifiers.push_back(detail::choose_identifier(pair.primary, pair.secondary));
  }
  // Not written down, nothing links the new record yet: the next add takes it again, the next
  // start removes it.
  detail::make_pending_change(w, {std::string(bg), std::string(lang), w.selection.today,
                                  w.selection.id_type_count, std::move(change)});
}

namespace detail {

void finish_text_for_identifiers(const WriterContext& w, const PendingChange& pending,
                                 const TextForIdentifiers& change) {
  // The new record is the one the change appended, or the change is not this database's any more
  // (the record was deleted, or the tables were saved and restored since): nothing is done then.
  if (record_text(w, change.kind, pending.bg, pending.lang, change.new_number) != change.text) return;
  std::vector<IdentifierPair> identifiers;
  for (const ChosenIdentifier& identifier : change.identifiers) {
    const IdentifierPair pair = as_pair(identifier);
    identifiers.push_back(pair);
    if (link_exists(w, change.kind, pending.bg, pending.lang, identifier.stored, change.new_number)) continue;
    if (change.kind == RecordKind::kCure) {
      hook_cure(w, pending.bg, pending.lang, pair.primary, pair.secondary, change.category,
                change.symptom, change.new_number);
    } else {
      hook_info(w, pending.bg, pending.lang, pair.primary, pair.secondary, change.new_number);
    }
  }
  unhook_identifiers(w, change.kind, pending.bg, pending.lang, change.number, identifiers);
}

}  // namespace detail
}  // namespace vantor
