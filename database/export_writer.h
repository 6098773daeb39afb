// The export writer: turns every cure and information of one product group that is marked for
// export (EXP_STATUS "A", "C", "E", "R" or "S") into an entry of the export text file and clears
// the mark.
//
// An entry reaches the file in one write before its record's mark is blanked, so a record whose
// entry did not reach the file keeps its mark and a later export writes it again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/text_file.h"
#include "platform/engine/engine.h"

namespace db {

// The open export file and the DOS form of its name ("A:EXP_EN.000") for messages.
//
// ENTRY_ON_DRIVE, when given, is the last entry of the export file that an earlier run left (see
// last_export_entry): a run killed after an entry reached the file and before its record's mark
// was blanked left that record marked. The first record whose entry equals it has its entry on
// the drive already: its mark is blanked without a second entry, and the text is cleared.
struct ExportFile {
  dos::TextFile& file;
  std::string dos_name;
  std::string* entry_on_drive = nullptr;
};

// The last complete entry of the text of an export file (line feeds as written, not CR LF);
// empty when the text does not end with a complete entry.
std::string last_export_entry(std::string_view export_text);

// How a writer ended: nullopt when the run goes on, else the exit status that ends the run (the
// writer has written its message to standard output).
using ExportStop = std::optional<int>;

// Writes one entry per marked cure of CUR<bg><lang>, in the order "A", "E", "C", "R", "S" (within
// one letter in record order), and blanks each mark once its entry is in the file. Needs SCD, CUR,
// SYM and RST of the group with their index files, and with an ID_TYPE_COUNT other than 1 also
// PRDID<bg>. Switches read_only_open off for its work and on again. A missing table, index file or
// tag ends the program through the engine's exit check; a cure without link, a symptom that SYM
// lacks and a failed write end the run with status 1 after their message.
[[nodiscard]] ExportStop export_cures(engine::EngineContext& ctx, const ExportFile& out,
                                      std::string_view bg, std::string_view lang,
                                      int id_type_count);

// The same for the informations of INF<bg><lang> with their links in IND, in the order "A", "C",
// "E". Entries carry no restriction or symptom.
[[nodiscard]] ExportStop export_infos(engine::EngineContext& ctx, const ExportFile& out,
                                      std::string_view bg, std::string_view lang,
                                      int id_type_count);

// Identifier kinds as the export writer labels them.
inline constexpr int kPrimaryIdentifier = 1;
inline constexpr int kSecondaryIdentifier = 2;

// kPrimaryIdentifier when IDENTIFIER (trimmed or stored form) is, as a whole, a primary
// identifier of the group (a P_PRD_ID of PRDID<bg>, tag PRPU), else kSecondaryIdentifier. An
// identifier that is only the beginning of a primary one is secondary. Ends the program through
// the exit check when PRDID<bg>, its index file or the tag is missing.
[[nodiscard]] int identifier_kind(engine::EngineContext& ctx, std::string_view bg,
                                  std::string_view identifier);

}  // namespace db
