// The save passes of stashwick: every local cure and information (numbered 900000 and up) of every
// product group, with its links, symptom, first restriction and product identifier pairs, is
// copied out of the main tables into the group's local tables, and the group is listed in LBGS.
//
// Local tables (no language code, no index file), each created with exactly the field list of its
// source table (LCUR and LINF with their memo files):
//
//   LBGS      from BGS            one record per group: field 2 := group code
//   LPRD<bg>  from PRDID<bg>      one record per link of a saved record (repeats kept): with one
//                                 identifier type field 1 := PRODUCT_ID; with two the pairs of
//                                 PRDID, field 1 := P_PRD_ID, 2 := S_PRD_ID
//   LSCD<bg>  from SCD<bg><lang>  one per SCD link of a saved cure: 1 := PRODUCT_ID; 2 := CAT_ID and
//                                 3 := SYMPTOM_ID of the cure's first link; 4 := CURE_ID
//   LCUR<bg>  from CUR<bg><lang>  one per saved cure: fields 1, 2 (memo), 4 and 5 as stored
//   LRST<bg>  from RST<bg><lang>  one per saved cure with a restriction: 1 := CURE_ID, 2 := the text
//                                 of its first restriction without trailing blanks
//   LSYM<bg>  from SYM<bg><lang>  one per saved cure (repeats kept): 1 := SYMPTOM_ID, 2 := CAT_ID of
//                                 the first link, 3 := the symptom text without trailing blanks
//   LIND<bg>  from IND<bg><lang>  one per IND link of a saved information: 1 := PRODUCT_ID,
//                                 2 := INFO_ID
//   LINF<bg>  from INF<bg><lang>  one per saved information: fields 1, 2 (memo), 4 and 5 as stored
//
// "First" link or restriction means first in the order of the tag of the lookup (SCI, RSI); equal
// keys come in record order. Unlisted fields stay blank.
//
// Failures end the program: an engine error through the engine's exit check with the engine's
// code; an inconsistency that the passes find with its message on standard output and status 1.
// Nothing is undone: what was written before stays.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace stashwick {

// What the passes need of the run: the program's engine context (database work started), the
// language code and whether LOCAL.FLG was present at the start (dos::kLocalFlagPresent or
// dos::kLocalFlagAbsent). Without LOCAL.FLG the symptoms of local cures carry the older
// three-digit numbers and are looked up by the first three characters of SYMPTOM_ID.
struct SaveRun {
  engine::EngineContext& ctx;
  std::string lang;
  int local_flag_state;
};

// The whole save with its console progress on standard output: creates LBGS.DBF, then for every
// group of BGS in order of description appends its LBGS record, creates its seven local tables and
// saves its local cures and informations; ends with the line "Local data saved.".
void save_local_data(const SaveRun& run);

// Without a group code creates LBGS.DBF with the field list of BGS; with one, the seven local
// tables of that group. A table that exists already is refused by the engine, whose error then
// ends the run at the next exit check.
void create_local_tables(const SaveRun& run, std::optional<std::string_view> bg);
// Appends the LBGS record of group BG.
void append_local_group(const SaveRun& run, std::string_view bg);
// Saves the local cures of group BG with their links, symptoms, restrictions and identifiers.
// IDENTIFIER_TYPES is the number of IDTYP records of the group; only 1 is told apart from the rest.
void save_local_cures(const SaveRun& run, std::string_view bg, std::size_t identifier_types);
// Saves the local informations of group BG with their links and identifiers.
void save_local_infos(const SaveRun& run, std::string_view bg, std::size_t identifier_types);
// Appends to LPRD<bg> the identifier pairs of IDENTIFIER (a PRODUCT_ID as stored): with one
// identifier type the identifier alone; else every PRDID pair whose primary it is, or the one pair
// whose secondary it is. An identifier that PRDID holds neither way ends the program with
// "Product_id %s at BG %s not listed within PRDID file!" and status 1.
void save_local_product(const SaveRun& run, std::string_view bg, std::string_view identifier,
                        std::size_t identifier_types);

// Fills the current UI list with every group of BGS: text = the description (field 1) without
// trailing blanks, data = a std::string of the group code (field 2) without trailing blanks;
// sorted by description without regard to case. Returns the length of the widest description.
std::size_t list_product_groups(const SaveRun& run);

}  // namespace stashwick
