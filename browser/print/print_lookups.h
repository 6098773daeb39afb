// The texts that the printed reports print: category and symptom descriptions, cure and
// information texts under the selection date, and cure restrictions. One object serves one report:
// each table is opened (with its index file and tag) on its first lookup and stays open until the
// object goes; a missing table, index file or tag ends the program through the engine's exit check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/detail/open_table.h"
#include "platform/engine/engine.h"

namespace vantor {

class PrintLookups {
 public:
  PrintLookups(engine::EngineContext& ctx, std::string_view bg, std::string_view lang);
  PrintLookups(const PrintLookups&) = delete;
  PrintLookups& operator=(const PrintLookups&) = delete;

  // DESCR of the CAT<lang> record whose CAT_ID is the character and two blanks, as stored; empty
  // when the table has no such record.
  std::string category_description(char category);
  // DESCR of the SYM<bg><lang> record of the category character and SYMPTOM_ID (as stored), as
  // stored; empty when the table has no such record.
  std::string symptom_description(char category, std::string_view symptom_id);
  // The memo text of the cure (CUR<bg><lang>) or information (INF<bg><lang>) of that number, or
  // nullopt when there is none or it was changed before the selection date (a blank change date
  // counts as before it).
  std::optional<std::string> cure_text(std::string_view number);
  std::optional<std::string> info_text(std::string_view number);
  // DESCR of the cure's first RST<bg><lang> row, as stored (trailing blanks kept), or nullopt.
  std::optional<std::string> restriction_text(std::string_view number);

 private:
  detail::OpenTable& open(std::optional<detail::OpenTable>& slot, std::string_view family,
                          std::string_view tag, std::string_view part1);
  std::optional<std::string> dated_text(std::optional<detail::OpenTable>& slot, std::string_view family,
                                        std::string_view tag, std::string_view number);

  engine::EngineContext& ctx_;
  std::string bg_;
  std::string lang_;
  std::optional<detail::OpenTable> categories_;
  std::optional<detail::OpenTable> symptoms_;
  std::optional<detail::OpenTable> cures_;
  std::optional<detail::OpenTable> infos_;
  std::optional<detail::OpenTable> restrictions_;
};

}  // namespace vantor
