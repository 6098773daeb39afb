// What the writers share: the scope of one write, the identifier a writer works on, the seek keys
// it builds, the tables of a record kind, and the stamp of a changed cure or information.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/detail/open_table.h"
#include "browser/selection.h"
#include "browser/writers/writer_context.h"
#include "database/writer_lock.h"

namespace vantor::detail {

// One write: it holds the database's writer lock, existing files are opened for writing while it
// lasts (read_only_open off), and the reporter is told when it starts and once it is over.
// Declared before the writer's tables, so that it ends after they are closed. When another
// program holds the lock, the refusal is reported (unless kUnreported) and the writer must change
// nothing. A session begun while another one is open (a writer made of other writers) is part of
// that one: it takes no lock and tells the reporter nothing. The outermost session first takes a
// change that a cut-off run left pending to its end (finish_pending_change), so that no writer
// meets it half made.
class WriteSession {
 public:
  enum class Refusal { kReported, kUnreported };
  explicit WriteSession(const WriterContext& w, Refusal refusal = Refusal::kReported);
  ~WriteSession();
  WriteSession(const WriteSession&) = delete;
  WriteSession& operator=(const WriteSession&) = delete;

  bool refused() const { return lock_.refused(); }

 private:
  // The sessions open in this program (the lock is the program's, not a session's); counted for
  // as long as the session's members live, also when its start ends the program.
  class Nesting {
   public:
    Nesting() : outermost_(open_++ == 0) {}
    ~Nesting() { --open_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool outermost() const { return outermost_; }

   private:
    static int open_;
    const bool outermost_;
  };

  const WriterContext w_;  // a copy: a session may be begun on a temporary context
  const Nesting nesting_;
  db::WriterLock lock_;
};

// The identifier a writer works on: the secondary one when it is given and not empty, else the
// primary one, at the 20 characters the identifier fields store.
struct ChosenIdentifier {
  std::string stored;
  bool secondary = false;
};
ChosenIdentifier choose_identifier(OptionalIdentifier primary, OptionalIdentifier secondary);

// The key of tags SYS and SCS: the category at 3 characters and the symptom number at 4.
std::string symptom_key(std::string_view category, std::string_view symptom);
// The key of tags SPC and IPI: the identifier at the 20 characters it is stored in, then the
// number.
std::string link_key(std::string_view identifier, std::string_view number);

// True when the seek finds a key that begins with KEY.
bool found(engine::Table& table, std::string_view key);
// The current record's field as stored; a new text for it (cut or padded to the field's width).
std::string stored_text(OpenTable& table, std::string_view field);
void assign(OpenTable& table, std::string_view field, std::string_view text);

// The tables, tags and fields of one record kind.
struct KindTables {
  std::string_view links;          // SCD / IND
  std::string_view records;        // CUR / INF
  std::string_view changes;        // PIC / PII
  std::string_view link_number_tag;     // SCI / III
  std::string_view link_identifier_tag; // SPC / IPI
  std::string_view record_number_tag;   // CUI / INI
  std::string_view primary_tag;         // ICP / IIP
  std::string_view primary_unique_tag;  // ICU / IIU
  std::string_view secondary_tag;       // ICS / IIS
  std::string_view number_field;   // CURE_ID / INFO_ID
  std::string_view message_label;  // "Cure_id" / "Info_id"
};
const KindTables& kind_tables(RecordKind kind);

// "Cure_id 900001 not found in CURTVEN": a record the writer looked up in TABLE (a family code)
// and did not find.
std::string not_found_text(std::string_view label, std::string_view number,
                           std::string_view table, std::string_view bg, std::string_view lang);

// Marks the current record of a CUR or INF table changed today: CHANGE_DAT := TODAY, and LETTER
// into EXP_STATUS when its first character is a blank. True when the status took the letter.
bool stamp_record(OpenTable& records, std::string_view today, char letter);

}  // namespace vantor::detail
