// The one instance of each shared record, and the selection-date test the lists and collectors use.
#include "browser/selection.h"

namespace vantor {

Options options;
Selection selection;

bool passes_selection_date(const Selection& current, int32_t day) {
  return current.date_day <= 0 || day >= current.date_day;
}

}  // namespace vantor
