// The dBASE IV engine: tables (.DBF), memo files (.DBT) and multiple-tag index files (.MDX).
//
// One EngineContext per program owns every open table; a table owns its fields, its memo file and
// its open index files; an index file owns its tags. The handles the operations hand out (Table*,
// Field*, Index*, Tag*) stay valid until the table (or index file) is closed.
//
// Files live in the current directory. A name is given without extension; the engine adds it and
// finds an existing file whatever the case of its name (new files get upper-case names). A name
// that is not a plain file name (a "/", "\", NUL, a leading "." or "..") is refused as a missing
// file would be, and touches no file.
//
// Error states of a context: clear, then latched. The first engine error (a negative ResultCode)
// is shown once through the context's ErrorReporter and kept in the error word. While latched,
// opens, creates, seeks, skips, appends, field changes, packs and index builds return the latched
// code at once without touching a file. There is no reset: error_exit_check ends the program.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result_code.h"

namespace engine {

class Table;
class Field;
class Index;
class Tag;
struct EngineState;

// Receives the engine's error display: the code, its message and a context line (such as the
// file name). The default reporter writes to standard error and waits for a key only when
// standard input is a terminal.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual void report(ResultCode code, std::string_view message, std::string_view context) = 0;
};

// The one engine context of a program.
struct EngineContext {
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  bool auto_index_open = true;          // open the production .MDX a table header announces
  bool read_only_open = false;          // open existing files read-only
  bool create_fails_if_exists = true;   // table_create and index_create refuse an existing file
  ErrorReporter* reporter = nullptr;    // null: the default terminal reporter

  std::unique_ptr<EngineState> state;   // open tables and the error word
};

// A field as table_create takes it and field_info_list gives it.
struct FieldInfo {
  std::string name;   // at most 10 characters, stored upper case
  char type = 'C';    // C, N, F, D, L or M
  int length = 0;     // bytes in the record (D 8, L 1, M 10)
  int decimals = 0;   // N and F only
};

// One tag of an index file to create. Key expressions are field names joined by " + ".
struct TagDefinition {
  std::string name;            // at most 10 characters
  std::string key_expression;  // "P_PRD_ID", "PRODUCT_ID + CAT_ID + SYMPTOM_ID"
  std::string filter;          // must be empty: no filter
  int16_t duplicates = 0;      // 0: duplicate keys stay; 25: a key already present is left out
  int16_t order = 0;           // 0: ascending (the only order)
};

inline constexpr int16_t kDuplicatesKept = 0;
inline constexpr int16_t kDuplicatesLeftOut = 25;

// --- Context -------------------------------------------------------------------------------------

// Resets the settings to the defaults above and clears the error word; closes nothing.
void engine_init(EngineContext& ctx);
// Closes every open table (as table_close_all) and releases the context's resources.
void engine_free(EngineContext& ctx);

// The latched error, or kSuccess.
ResultCode error_code(const EngineContext& ctx);
// When an error is latched, ends the program with exit_status(code); otherwise returns.
void error_exit_check(EngineContext& ctx);

// --- Tables --------------------------------------------------------------------------------------

// Opens NAME.DBF (and NAME.DBT when the table has memo fields); a name that ends in ".DBF"
// (whatever its case) is taken with that extension. Read-only while read_only_open is on. With
// auto_index_open on, a table whose header announces its production index opens NAME.MDX too.
// Positioned on the first record in record order. Null on failure (error latched).
Table* table_open(EngineContext& ctx, std::string_view name);
// Creates NAME.DBF (version 0x03, or 0x8B with NAME.DBT when a memo field is listed) with exactly
// these fields, opened for writing and empty. An existing file is refused. Null on failure.
Table* table_create(EngineContext& ctx, std::string_view name, std::span<const FieldInfo> fields);
// Writes back a changed record and the header, closes the memo and index files and the table.
// While an error is latched nothing is written back; the files are only closed. The handle is
// gone afterwards, whatever the result.
ResultCode table_close(Table* table);
// Closes every open table of the context: 0 when all closed cleanly, -1 when a close failed.
int table_close_all(EngineContext& ctx);

// Positions on the first record (in the selected tag's order, else record order): kSuccess, or
// kEof for an empty table or tag.
ResultCode table_top(Table& table);
// Positions on the last record: kSuccess, or kEof when there is none.
ResultCode table_bottom(Table& table);
// Moves n records (negative: backwards): kSuccess on a record, kEof past the end, kBof before the
// start.
ResultCode table_skip(Table& table, long n);
bool table_eof(const Table& table);
bool table_bof(const Table& table);
// Seeks on the selected tag, comparing as many bytes as the key holds: kSuccess when an entry
// begins with the key; kAfter positioned on the next greater entry; kEof when there is none (the
// fields then read blank); kNoTag without a selected tag.
ResultCode table_seek(Table& table, std::string_view key);
// Removes the deleted records (rewriting the file beside the old one and renaming it over) and
// rebuilds every open index file of the table. Positioned on the first record.
ResultCode table_pack(Table& table);

// Number of records, deleted ones included.
long record_count(const Table& table);
// The current record's number (from 1); 0 at the end of file or in a new record not yet appended.
long record_number(const Table& table);
// True when the current record carries the deletion mark.
bool record_deleted(const Table& table);
// Starts a new record of blanks in the record buffer (the start of a new record in an append
// series): it is not in the file, and record_number is 0, until record_append stores it. The
// current record is written back first when it changed.
ResultCode record_blank(Table& table);
// Marks the current record deleted ('*'); it stays visible until table_pack.
ResultCode record_delete(Table& table);
// Starts a series of appends. memo_mode 0: memo fields of the record buffer are not carried over
// (a record appended as a copy of another keeps only the memo texts assigned to it). Other modes
// are refused (kBadArgument).
ResultCode record_append_start(Table& table, int memo_mode);
// Appends the record buffer as a new record, writes it and then the record count, and adds its
// keys to every tag of the table's open index files. kDuplicateLeftOut when a tag left its key out.
// The table then stands on the new record.
ResultCode record_append(Table& table);

// --- Fields --------------------------------------------------------------------------------------

// The n-th field (from 1), or null (error latched).
Field* field_by_number(Table& table, int n);
// The field of that name, whatever its case, or null (error latched).
Field* field_by_name(Table& table, std::string_view name);
// The table's fields in order, as table_create takes them.
std::vector<FieldInfo> field_info_list(const Table& table);
// The field's stored text at its full width (a D field as "CCYYMMDD"). The view points into the
// engine's record buffer: it stays valid until the table moves or the field is changed. Blank
// text at the end of file.
std::string_view field_get_string(Field& field);
// Stores the text, cut to the field's width or padded with blanks. The changed record is written
// when the table moves on or closes; the keys of the open tags follow it then.
ResultCode field_assign_string(Field& field, std::string_view text);
// The memo text of an M field (of any length; empty when the field is blank), or the stored text
// of any other field. The view stays valid until the next read or change of this field.
std::string_view field_get_memo(Field& field);
// Stores a memo text of any length in the memo file and its block number in the field (an empty
// text leaves the field blank). The text goes over the field's old text when it fits its blocks,
// else to the end of the memo file. Any other field takes the text as field_assign_string does.
ResultCode field_assign_memo(Field& field, std::string_view text);
// The field's name, type and width.
const FieldInfo& field_info(const Field& field);

// --- Index files ---------------------------------------------------------------------------------

// Opens the multiple-tag index file NAME.MDX; an empty name opens the table's own (the table's
// name with .MDX). Null on failure (error latched).
Index* index_open(Table& table, std::string_view name);
// Creates NAME.MDX with these tags in this order, each built from the table's records; the table
// header does not mark it as production index. The new file is written beside and renamed into
// place. Returns the open index file, or null (error latched).
Index* index_create(Table& table, std::string_view name, std::span<const TagDefinition> tags);
// Closes the index file; a tag of it that was selected leaves the table in record order.
ResultCode index_close(Index* index);
// Makes every tag of the file hold the keys of the records, as a build from them gives: tags the
// engine has kept current since it built them, or since it opened the file as one it closed
// current, are left as they are; any other file is rebuilt.
ResultCode index_rebuild(Index& index);

// True when the index file NAME.MDX (found whatever its case) is marked as being written: a
// program has changes of its table outstanding, or was killed while it had (an open for writing
// then rebuilds the file). Reads the file header only; needs no open table, and latches and
// reports nothing. False when the file is missing or unreadable, or carries no such mark.
bool index_marked_being_written(std::string_view name);

// The tag of that name (whatever its case) in the table's open index files, or null (error latched).
Tag* tag_find(Table& table, std::string_view name);
// Makes the tag the table's order (null: record order); kSuccess.
ResultCode tag_select(Table& table, Tag* tag);
// The tag's name and key length, for tests and tools.
std::string_view tag_name(const Tag& tag);
int tag_key_length(const Tag& tag);

// --- Dates ---------------------------------------------------------------------------------------

// "CCYYMMDD" to a day number: 0 for a blank date, -1 for an invalid one.
int32_t date_to_day_number(std::string_view ccyymmdd);
// A day number back to "CCYYMMDD"; 8 blanks for 0 or less.
std::string day_number_to_date(int32_t day);
// Lays a "CCYYMMDD" date into a picture of CC, YY, MM and DD ("CCYY-MM-DD"); other characters
// are copied. A blank date gives the picture's length in blanks.
std::string date_format(std::string_view ccyymmdd, std::string_view picture);

}  // namespace engine
