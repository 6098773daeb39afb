// The seven passes that append the records of one group's local tables (LPRD, LSYM, LCUR, LRST,
// LSCD, LINF, LIND) to the main tables of the group, in record order.
//
// Every pass appends only what the main table lacks, so a second run after a run that stopped
// half-way appends nothing twice: identifiers and symptoms are appended once per key; cures,
// restrictions, informations and links keep as many records of a key as the local table holds,
// less those the main table holds already. Each restored link brings its identifier's change
// record up to the linked record's change date, also a link the main table held already.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "utilities/restorix/change_records.h"

namespace restorix {

// How a pass ended.
struct PassResult {
  // Every append, the index rebuild and the closing of the tables succeeded.
  bool clean = true;
  // Set when the run ends here with this status after the pass's message.
  std::optional<int> stop;
};

// LPRD<bg> into PRDID<bg>: pairs (one identifier type: identifiers) the table does not hold yet.
[[nodiscard]] PassResult restore_product_identifiers(const RestoreRun& run, std::string_view bg,
                                                     int id_type_count);
// LSYM<bg> into SYM<bg><lang>: symptoms whose key (old or renumbered) SYM does not hold yet.
[[nodiscard]] PassResult restore_symptoms(const RestoreRun& run, std::string_view bg);
// LCUR<bg> into CUR<bg><lang>.
[[nodiscard]] PassResult restore_cures(const RestoreRun& run, std::string_view bg);
// LRST<bg> into RST<bg><lang>.
[[nodiscard]] PassResult restore_restrictions(const RestoreRun& run, std::string_view bg);
// LSCD<bg> into SCD<bg><lang>, keeping PIC<bg><lang> current.
[[nodiscard]] PassResult restore_symptom_cure_links(const RestoreRun& run, std::string_view bg,
                                                    int id_type_count);
// LINF<bg> into INF<bg><lang>.
[[nodiscard]] PassResult restore_infos(const RestoreRun& run, std::string_view bg);
// LIND<bg> into IND<bg><lang>, keeping PII<bg><lang> current.
[[nodiscard]] PassResult restore_info_links(const RestoreRun& run, std::string_view bg,
                                            int id_type_count);

// A symptom number of the older three-digit numbering moved up by 8100 (901 becomes 9001): the
// text read as a decimal number (leading blanks skipped, up to the first non-digit); from 900 on
// the sum is given as decimal text. Numbers below 900, texts without digits and sums wider than
// WIDTH characters stay as they are.
std::string renumbered_symptom(std::string_view symptom_id, std::size_t width);

}  // namespace restorix
