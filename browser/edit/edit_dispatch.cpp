/*
 * Routes the four editing commands to their screens and ignores every other command.
 */
#include "browser/edit/edit_dispatch.h"

#include "browser/edit/edit_menu.h"
#include "browser/edit/product_identifier_entry.h"
#include "browser/symptom_chain.h"

namespace vantor {

bool is_edit_command(CommandCode command) {
  return command == CommandCode::kEditCures || command == CommandCode::kEditInfos ||
         command == CommandCode::kEditSymptoms || command == CommandCode::kAddIdentifier;
}

void run_edit_command(CommandCode command) {
  switch (command) {
    case CommandCode::kEditCures:
    // run_edit_menu gets no argument and tells cures from informations by selection.command, so
    // that must already hold the same command.
    case CommandCode::kEditInfos: run_edit_menu(); break;
    case CommandCode::kEditSymptoms: pick_category(); break;
    case CommandCode::kAddIdentifier: enter_product_identifier(); break;
    default: break;
  }
}

}  // namespace vantor
