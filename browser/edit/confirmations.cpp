/*
 * Builds the edit flows' questions in two ways and reduces each answer to 1 for yes or 0 for
 * anything else. ask_form shows a small form whose two choices carry their own result values, so
 * their order can differ between questions without changing what an answer means. ask_yes_no puts
 * a composed sentence in the first message slot and opens a box that reads it from there. The copy
 * questions also read the target from the shared selection.
 */
#include "browser/edit/confirmations.h"

#include <memory>

#include "browser/selection.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kNoAnswer = 0x8009;
constexpr int kYesAnswer = 0x800e;
constexpr int kConfirmQuestion = 0x8051;
constexpr int kAddRestrictionQuestion = 0x4a;

// Lets the unique_ptr in ask_form release the form through the ui library on each way out.
struct FormFree {
  void operator()(ui::Form* form) const { ui::ui_form_free(form); }
};

struct Choice {
  int label;
  int value;
};

// A centred form titled with a message, offering two choices in the given order.
int ask_form(int title, int width, Choice first, Choice second) {
  const std::unique_ptr<ui::Form, FormFree> form(
      ui::ui_form_create(ui::ui_message_get(title), ui::kCentred, ui::kCentred, width));
  for (const Choice& choice : {first, second}) {
    ui::ui_form_add_field(form.get(), ui::ui_message_get(choice.label), "", width, choice.value);
  }
  // Escape, and a form that cannot be shown, give 0: no.
  return ui::ui_form_run(form.get());
}

// The text must be in the slot before the box opens, as the box gets only the slot. Comparing with
// 1 turns every other result into 0.
int ask_yes_no(const std::string& question) {
  ui::ui_message_set(ui::kFirstSlot, question);
  return ui::ui_ask_yes_no(ui::kFirstSlot, ui::kCentred, ui::kCentred, 1, 0, -1) == 1 ? 1 : 0;
}

std::string copy_target() { return selection.target_id.value_or(""); }

}  // namespace

int ask_add_restriction() {
  return ask_form(kAddRestrictionQuestion, 17, {kNoAnswer, 0}, {kYesAnswer, 1});
}

int confirm_action() { return ask_form(kConfirmQuestion, 14, {kYesAnswer, 1}, {kNoAnswer, 0}); }

int confirm_info_delete(std::string_view number) {
  return ask_yes_no("Info Number " + std::string(number) + " will be deleted.\nAre you sure?");
}

int confirm_info_copy(std::string_view number) {
  return ask_yes_no("Info Number " + std::string(number) + " will be copied to " + copy_target() +
                    ".\nAre you sure?");
}

int confirm_cure_delete(std::string_view number, const std::optional<std::string>& restriction) {
  // Presence decides, not content: a restriction that is present but empty is still mentioned. For
  // number 900001 with a restriction the text starts "Cure Number 900001 and its restriction will
  // be deleted."
  const std::string what = restriction ? " and its restriction" : "";
  return ask_yes_no("Cure Number " + std::string(number) + what + " will be deleted.\nAre you sure?");
}

int confirm_cure_copy(std::string_view number, const std::optional<std::string>& restriction) {
  const std::string what = restriction ? " and its restriction" : "";
  return ask_yes_no("Copy cure number " + std::string(number) + what + " to " + copy_target() + " ?");
}

int confirm_restriction_delete(std::string_view number) {
  return ask_yes_no("Restriction to Cure Number " + std::string(number) + " will be deleted.\nAre you sure?");
}

void mark_and_advance() {
  // In the opposite order the cursor would move first and the mark would land on the next entry.
  ui::ui_event_push(ui::EventKind::kKey, ui::LogicalKey::kF5);
  ui::ui_event_push(ui::EventKind::kKey, ui::LogicalKey::kDown);
}

}  // namespace vantor
