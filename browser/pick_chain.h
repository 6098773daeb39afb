// The first links of the pick-list chain: the product-group list, the choice of the identifier
// kind for a group with two identifier types, and the product identifier list. Each link is a
// pick list whose action makes the chosen entry part of the selection, runs the next link, and
// clears the choice again when that returns; Escape leaves the link.
#pragma once

namespace vantor {

// The product-group list; a chosen group runs the current command for it. An unknown /B group
// ends the program (status 1) when the list is built.
void pick_product_group();

// The identifier kind (when the current group has two identifier types) and then the identifier
// list of that kind; a chosen identifier leads to its categories (cure view) or its informations
// (information view).
void pick_identifier();

}  // namespace vantor
