// The dialog that adds product identifiers to the current group (PRDID<bg>): with one identifier
// type one field for the identifier, with two a field for the new secondary identifier and then
// one for its primary, where Insert lists every primary identifier of the group. An identifier
// (pair) that the group holds already is refused, a new one is stored after a confirmation, and
// the dialog then asks for the next one until the user leaves it with Escape.
#pragma once

namespace vantor {

// Runs the dialog on the edit screen.
void enter_product_identifier();

}  // namespace vantor
