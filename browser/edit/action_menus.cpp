/*
 * Runs the menus of actions on one chosen cure or info record and carries out the action picked.
 * The edit mode in the shared selection decides which entries a menu offers, and the selection
 * also supplies the group, language and identifiers that the writers need. Actions answer with a
 * common code: 1 when nothing was changed, 2 when the data may have changed, and the menu hands
 * that code on to its caller. Actions that write directly here first run their checks and any
 * confirmation, and only then put up a busy notice.
 */
#include "browser/edit/action_menus.h"

#include <algorithm>
#include <vector>

#include "browser/edit/confirmations.h"
#include "browser/edit/number_list_delete.h"
#include "browser/edit/edit_support.h"
#include "browser/edit/editor_area.h"
#include "browser/edit/new_records.h"
#include "browser/header_rows.h"
#include "browser/program.h"
#include "browser/row_text.h"
#include "browser/writer_messages.h"
#include "browser/writers/link_writers.h"
#include "browser/writers/record_removal.h"
#include "browser/writers/restrictions.h"
#include "database/layout.h"
#include "database/trim.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kMenuRow = 8;
constexpr int kMenuColumn = 33;
constexpr int kMessageRow = 5;
constexpr int kMessageColumn = 40;

constexpr std::size_t kRestrictionLength = 70;
constexpr int kRestrictionInputRow = 20;
constexpr int kRestrictionColumn = 2;
constexpr int kRestrictionWidth = 74;

// Pairs an action with the number of the message that labels it; the text itself is fetched each
// time the menu is built.
struct MenuEntry {
  ActionCode action;
  int message;
};

// The lists are static, so the returned reference stays valid after the call. A mode that is
// neither an edit nor a delete mode gets the view and copy entries.
const std::vector<MenuEntry>& cure_entries(EditMode mode) {
  static const std::vector<MenuEntry> edit{{ActionCode::kEditText, 0x5d}, {ActionCode::kEditRestriction, 0x5e}};
  static const std::vector<MenuEntry> remove{
      {ActionCode::kView, 0x5f}, {ActionCode::kDelete, 0x5a}, {ActionCode::kDeleteRestriction, 0x5c}};
  static const std::vector<MenuEntry> copy{{ActionCode::kView, 0x5f}, {ActionCode::kCopy, 0x58}};
  if (mode == EditMode::kEditByIdentifier || mode == EditMode::kEditByNumber) return edit;
  if (mode == EditMode::kDeleteByIdentifier || mode == EditMode::kDeleteByNumber) return remove;
  return copy;
}

const std::vector<MenuEntry>& info_entries(EditMode mode) {
  static const std::vector<MenuEntry> remove{{ActionCode::kView, 0x60}, {ActionCode::kDelete, 0x5b}};
  static const std::vector<MenuEntry> copy{{ActionCode::kView, 0x60}, {ActionCode::kCopy, 0x59}};
  return mode == EditMode::kDeleteByIdentifier || mode == EditMode::kDeleteByNumber ? remove : copy;
}

// Shows the entries as a menu whose action is ACT; 2 once an action changed data, else 1.
template <typename Act>
int run_menu(const std::vector<MenuEntry>& entries, Act act) {
  FreshList list;
  // A refused list ends with the no-change code before any entry is appended.
  if (list.refused()) return 1;
  std::size_t widest = 0;
  for (const MenuEntry& entry : entries) {
    const std::string& text = ui::ui_message_get(entry.message);
    widest = std::max(widest, text.size());
    ui::ui_list_append(text, entry.action);
  }
  // The box is sized from the entries: three entries whose longest text has 20 characters ask for
  // 3 rows and a width of 23.
  const int result = ui::ui_list_pick(
      ui::kNoTitle, kMenuRow, kMenuColumn, static_cast<int>(entries.size()), static_cast<int>(widest) + 3,
      ui::kStyleFramed, ui::kPickEscape | ui::kPickEnter, [&](unsigned key, ui::ListEntry* entry, int) {
        // The entry can be null, so this test must come before its data is read.
        if (key == ui::kPickEscape || entry == nullptr) return 1;
        // The data was appended as an ActionCode and must be cast back to exactly that type, or
        // any_cast throws. An action's 1 becomes -1 for the picker, and any other answer becomes
        // 2, which run_menu reports as a change.
        return act(std::any_cast<ActionCode>(entry->data)) == 1 ? -1 : 2;
      });
  return result == 2 ? 2 : 1;
}

// Takes the record from the current identifier; the record goes with its last link, and a cure's
// symptom with the last link that uses it.
void unlink_from_current_identifier(RecordKind kind, const std::string& number) {
  unhook_record(screen_writer_context(), kind, text_of(selection.group_code), selection.language,
                identifier_of(selection.primary_id), identifier_of(selection.secondary_id), number);
}

// Links the cure to the target identifier as well; the existing link is left alone. A link that is
// already there is refused with a message before the user is asked to confirm, so the same pair is
// not hooked twice. A selection without a target is passed on as an empty identifier.
int copy_cure(const std::string& number, const std::optional<std::string>& restriction) {
  const WriterContext w = screen_writer_context();
  const std::string_view bg = text_of(selection.group_code);
  const std::string target = selection.target_id.value_or("");
  if (link_exists(w, RecordKind::kCure, bg, selection.language, target, number)) {
    ui::ui_message_box(0x4d, kMessageRow, kMessageColumn);
    return 1;
  }
  if (!confirm_cure_copy(number, restriction)) return 1;
  const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
  hook_cure(w, bg, selection.language, target, std::nullopt, text_of(selection.category_id),
            text_of(selection.symptom_id), number);
  return 2;
}

// What goes depends on how the record was reached. By number, the whole job is handed to
// delete_by_number and reported as a change; by identifier, the user confirms here and only the
// link from the current identifier is taken away.
int delete_cure(const std::string& number, const std::optional<std::string>& restriction) {
  if (selection.edit_mode == EditMode::kDeleteByNumber) {
    delete_by_number(RecordKind::kCure, number, restriction);
    return 2;
  }
  if (!confirm_cure_delete(number, restriction)) return 1;
  const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
  unlink_from_current_identifier(RecordKind::kCure, number);
  return 2;
}

int delete_cure_restriction(const std::string& number, const std::optional<std::string>& restriction) {
  // Only an absent restriction is turned away here; one that is present but empty goes on to the
  // confirmation.
  if (!restriction) {
    ui::ui_message_box(0x4e, kMessageRow, kMessageColumn);
    return 1;
  }
  if (!confirm_restriction_delete(number)) return 1;
  const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
  delete_restriction(screen_writer_context(), text_of(selection.group_code), selection.language, number);
  return 2;
}

// Follows the same order as copy_cure, existing link first and confirmation second, but an info
// record has no category, symptom or restriction to pass along.
int copy_info(const std::string& number) {
  const WriterContext w = screen_writer_context();
  const std::string_view bg = text_of(selection.group_code);
  const std::string target = selection.target_id.value_or("");
  if (link_exists(w, RecordKind::kInfo, bg, selection.language, target, number)) {
    ui::ui_message_box(0x46, kMessageRow, kMessageColumn);
    return 1;
  }
  if (!confirm_info_copy(number)) return 1;
  const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
  hook_info(w, bg, selection.language, target, std::nullopt, number);
  return 2;
}

int delete_info(const std::string& number) {
  if (selection.edit_mode == EditMode::kDeleteByNumber) {
    delete_by_number(RecordKind::kInfo, number, std::nullopt);
    return 2;
  }
  if (!confirm_info_delete(number)) return 1;
  const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
  unlink_from_current_identifier(RecordKind::kInfo, number);
  return 2;
}

}  // namespace

int run_cure_action_menu(const std::string& number, const std::string& text,
                         const std::optional<std::string>& restriction) {
  return run_menu(cure_entries(selection.edit_mode), [&](ActionCode action) {
    switch (action) {
      case ActionCode::kEditText: {
        // The editor works on a local optional, so the caller's number stays as it is.
        std::optional<std::string> edited = number;
        return edit_cure_text(edited, text);
      }
      case ActionCode::kCopy: return copy_cure(number, restriction);
      case ActionCode::kEditRestriction: return enter_restriction(number, restriction);
      case ActionCode::kDelete: return delete_cure(number, restriction);
      case ActionCode::kDeleteRestriction: return delete_cure_restriction(number, restriction);
      case ActionCode::kView: show_record_text(RecordKind::kCure, number, text); return 1;
      default: return 1;
    }
  });
}

int run_info_action_menu(const std::string& number, const std::string& text) {
  return run_menu(info_entries(selection.edit_mode), [&](ActionCode action) {
    switch (action) {
      case ActionCode::kView: show_record_text(RecordKind::kInfo, number, text); return 1;
      case ActionCode::kDelete: return delete_info(number);
      case ActionCode::kCopy: return copy_info(number);
      default: return 1;
    }
  });
}

// The label stands only while the editor runs and is cleared afterwards. The editor gets a copy of
// the text, and how it was left is ignored because nothing is written back.
void show_record_text(RecordKind kind, const std::string& number, const std::string& text) {
  const std::string label = std::string(kind == RecordKind::kCure ? " Cure Number : " : " Info Number : ") +
                            right_in(number, db::kRecordNumberWidth) + " ";
  write_editor_label(label, kEditorLabelWidth);
  // View only: the editor is given the text's own size, so a long stored text is shown whole.
  std::string shown = text;
  static_cast<void>(run_editor_area(shown, shown.size(), ui::kEditorViewOnly));
  clear_editor_label();
}

// Trailing blanks go before the cut, so they do not use up the field: 60 characters followed by 20
// blanks fit whole, while 75 characters without blanks show their first 70.
int enter_restriction(const std::string& number, const std::optional<std::string>& restriction) {
  // A stored text longer than the field is cut for the field only.
  std::string field(db::trim_right(text_of(restriction)).substr(0, kRestrictionLength));
  show_title_line(0x50, kTitleRow);
  const unsigned ending = ui::ui_prompt_string(kRestrictionInputRow, kRestrictionColumn, kRestrictionWidth, 0x49,
                                               field, kRestrictionLength, 0);
  // The title line is set again before the ending is looked at, so a cancelled input does not
  // leave the prompt's title standing.
  show_title_line(2, kTitleRow);
  if (ending != ui::kPromptAccepted) return 1;
  const WriterContext w = screen_writer_context();
  const std::string_view bg = text_of(selection.group_code);
  // The stored data, not the restriction passed in, decides between changing and adding. Replacing
  // an existing text needs a confirmation, and a refusal returns 1 with nothing written; a first
  // restriction is added without asking.
  if (!restriction_missing(w, bg, selection.language, number)) {
    if (!confirm_action()) return 1;
    const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
    edit_restriction(w, bg, selection.language, number, field);
    return 2;
  }
  const BusyNotice busy(kWriteNoticeRow, kWriteNoticeColumn);
  add_restriction(w, bg, selection.language, number, field);
  return 2;
}

}  // namespace vantor
