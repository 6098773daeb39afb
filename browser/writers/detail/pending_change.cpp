/*
 * Turns a change of several writes into a small text file and back, and runs the change to its end
 * either at once or after a cut-off. Making a change goes through encoding, writing the file, the
 * finishing step of its kind and removing the file, in that order, so the file exists for as long
 * as the tables may be half changed. A later session reads the file, decodes it strictly and calls
 * the same finishing step. The file on disk is the only state the two paths share.
 */
#include "browser/writers/detail/pending_change.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <variant>

#include "platform/dos/file_names.h"
#include "platform/dos/text_file.h"

namespace vantor::detail {
namespace {

// The file holds one "name value" line per field, the change's kind first and "end" last. Values
// keep every byte: a control character and "%" are written as "%" and two hex digits, so that a
// text's line breaks stay inside its line.
constexpr std::string_view kTextForIdentifiersWord = "text-for-identifiers";
// These words are part of the file format: changing one makes a file left by an earlier run
// undecodable, and it would then be removed instead of finished.
constexpr std::string_view kSymptomMergeWord = "symptom-merge";
// Has no blank in it, so it cannot be mistaken for a "name value" line.
constexpr std::string_view kEndLine = "end";

// "100%" followed by CR LF becomes "100%25%0D%0A". The byte is taken as unsigned because a plain
// char may be negative from 0x80 up and would then count as a control character; such bytes are
// written unchanged.
std::string escaped(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

// Undoes escaped(), and gives nullopt for a "%" that two hex digits do not follow.
std::optional<std::string> unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    unsigned byte = 0;
    // Both digits must lie inside the value: in "A%2" the "%" is at 1 and the size is 3, so 1 + 2
    // reaches the end and the value is refused.
    if (i + 2 >= value.size()) return std::nullopt;
    // The parse may stop early without an error, as in "%2G" after one digit, so the end position
    // is checked as well.
    const auto [end, error] = std::from_chars(value.data() + i + 1, value.data() + i + 3, byte, 16);
    if (error != std::errc() || end != value.data() + i + 3) return std::nullopt;
    out += static_cast<char>(byte);
    // Skips the two digits; the loop's own step passes the "%".
    i += 2;
  }
  return out;
}

// The name is not escaped, so it must hold no blank or line break. An empty value still leaves the
// blank after the name, which fields_of() needs.
std::string line(std::string_view name, std::string_view value) {
  return std::string(name) + " " + escaped(value) + "\n";
}

std::string kind_word(RecordKind kind) { return kind == RecordKind::kCure ? "cure" : "info"; }

// The change word comes first because decoded() chooses the accepted field names by it. Lines end
// in a bare line feed here and are stored with CR LF.
std::string encoded(const PendingChange& pending) {
  std::string text;
  if (const auto* edit = std::get_if<TextForIdentifiers>(&pending.change)) {
    text += line("change", kTextForIdentifiersWord);
    text += line("kind", kind_word(edit->kind));
    text += line("number", edit->number);
    text += line("new-number", edit->new_number);
    text += line("category", edit->category);
    text += line("symptom", edit->symptom);
    // One line for each identifier in the order chosen, with its side carried by the line's name.
    for (const ChosenIdentifier& identifier : edit->identifiers) {
      text += line(identifier.secondary ? "secondary" : "primary", identifier.stored);
    }
    text += line("text", edit->text);
  } else {
    const auto& merge = std::get<SymptomMerge>(pending.change);
    text += line("change", kSymptomMergeWord);
    text += line("category", merge.category);
    text += line("going", merge.going);
    text += line("target", merge.target);
  }
  text += line("group", pending.bg);
  text += line("language", pending.lang);
  text += line("date", pending.today);
  text += line("identifier-types", std::to_string(pending.id_type_count));
  return text + std::string(kEndLine) + "\n";
}

// The fields of the file in their order; nullopt unless every line is "name value" and the last
// one "end".
std::optional<std::vector<std::pair<std::string, std::string>>> fields_of(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  bool ended = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its line break is a cut-off file, and anything after the end line is
    // foreign; both make the whole text invalid.
    if (end == std::string_view::npos || ended) return std::nullopt;
    const std::string_view row = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (row == kEndLine) {
      ended = true;
      continue;
    }
    // Only the first blank separates, so blanks inside or at the end of a value, as in a stored
    // identifier, are kept.
    const std::size_t space = row.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::optional<std::string> value = unescaped(row.substr(space + 1));
    if (!value) return std::nullopt;
    fields.emplace_back(std::string(row.substr(0, space)), std::move(*value));
  }
  if (!ended) return std::nullopt;
  return fields;
}

// Accepts only what can be finished: an unknown field name, a wrong number of identifier types or
// a text change without identifiers gives nullopt rather than a partly filled change.
std::optional<PendingChange> decoded(std::string_view text) {
  const auto fields = fields_of(text);
  if (!fields || fields->empty() || fields->front().first != "change") return std::nullopt;
  const std::string& word = fields->front().second;
  PendingChange pending;
  TextForIdentifiers edit;
  SymptomMerge merge;
  // Maps each field name to the string that receives it. The strings are locals of this function,
  // so the map must not be used once edit or merge has been moved away.
  std::map<std::string, std::string*> named{
      {"group", &pending.bg}, {"language", &pending.lang}, {"date", &pending.today}};
  if (word == kTextForIdentifiersWord) {
    named.insert({{"number", &edit.number},
                  {"new-number", &edit.new_number},
                  {"category", &edit.category},
                  {"symptom", &edit.symptom},
                  {"text", &edit.text}});
  } else if (word == kSymptomMergeWord) {
    named.insert({{"category", &merge.category}, {"going", &merge.going}, {"target", &merge.target}});
  } else {
    return std::nullopt;
  }
  std::string kind;
  std::string types;
  // These two are kept as text first, because they are checked before they are turned into an enum
  // and a number.
  named.insert({{"kind", &kind}, {"identifier-types", &types}});
  for (auto field = fields->begin() + 1; field != fields->end(); ++field) {
    const auto& [name, value] = *field;
    // Identifiers may occur many times, so they are collected here instead of through the map. In
    // a symptom merge such a line falls through and is refused as unknown.
    if ((name == "primary" || name == "secondary") && word == kTextForIdentifiersWord) {
      edit.identifiers.push_back({value, name == "secondary"});
    } else if (const auto at = named.find(name); at != named.end()) {
      *at->second = value;
    } else {
      return std::nullopt;
    }
  }
  // A missing line leaves the text empty and is refused here too.
  if (types != "1" && types != "2") return std::nullopt;
  pending.id_type_count = types == "1" ? 1 : 2;
  if (word == kSymptomMergeWord) {
    pending.change = std::move(merge);
    return pending;
  }
  if (kind != "cure" && kind != "info") return std::nullopt;
  // Category and symptom may be empty, as they are for an information; the finishing step cannot
  // do without these three.
  if (edit.number.empty() || edit.new_number.empty() || edit.identifiers.empty()) return std::nullopt;
  edit.kind = kind == "cure" ? RecordKind::kCure : RecordKind::kInfo;
  pending.change = std::move(edit);
  return pending;
}

// Takes in what the writers report and shows none of it, but for the end of the program: while
// a cut-off change is finished, a record or link already gone is the part that run had done.
class UnshownReports final : public WriterReporter {
 public:
  // Keeps a reference only, so the shown reporter must outlive this object.
  explicit UnshownReports(WriterReporter& shown) : shown_(shown) {}
  void missing_record(std::string_view) override {}
  void library_message(int) override {}
  // Passed on because the caller needs the text as a result; asking for it shows nothing.
  std::string message_text(int number) override { return shown_.message_text(number); }
  void console_line(std::string_view) override {}
  [[noreturn]] void end_program(std::string_view text, int status) override {
    shown_.end_program(text, status);
    std::abort();  // the shown reporter's end does not return either
  }

 private:
  WriterReporter& shown_;
};

// "Cannot write PENDING.CHG: No space left on device", from errno.
void report_file_error(const WriterContext& w, std::string_view what) {
  // Call this straight after the failed file operation, since another system call in between could
  // overwrite errno.
  w.reporter.missing_record(std::string(what) + kPendingChangeFile + ": " + std::strerror(errno));
}

// The writes of the change still to be made.
void finish(const WriterContext& w, const PendingChange& pending) {
  if (const auto* edit = std::get_if<TextForIdentifiers>(&pending.change)) {
    finish_text_for_identifiers(w, pending, *edit);
  } else {
    finish_symptom_merge(w, pending, std::get<SymptomMerge>(pending.change));
  }
}

}  // namespace

// The file is removed only after the last write: a run that ends anywhere before that leaves it
// behind, and the change is taken up again from there.
void make_pending_change(const WriterContext& w, const PendingChange& change) {
  if (!write_pending_change(w, change)) return;
  finish(w, change);
  remove_pending_change(w);
}

bool write_pending_change(const WriterContext& w, const PendingChange& change) {
  // Fails when the name is already taken, so a change still waiting is not overwritten by a new
  // one.
  if (dos::create_whole_file(kPendingChangeFile, encoded(change))) return true;
  report_file_error(w, "Cannot write ");
  return false;
}

void remove_pending_change(const WriterContext& w) {
  if (!dos::remove_any_case(kPendingChangeFile)) report_file_error(w, "Cannot remove ");
}

// Looks for the finished file and for the work file it is renamed from, as a run can be cut off
// with either in place.
bool pending_change_left() {
  return dos::find_file(kPendingChangeFile).has_value() ||
         dos::find_file(dos::whole_file_work_name(kPendingChangeFile)).has_value();
}

std::optional<PendingChange> read_pending_change() {
  const std::optional<std::string> text = dos::read_text_file(kPendingChangeFile);
  if (!text) return std::nullopt;
  return decoded(*text);
}

void finish_pending_change(const WriterContext& w) {
  if (!pending_change_left()) return;
  // A work file is a record never completed: its change has not begun.
  static_cast<void>(dos::remove_any_case(dos::whole_file_work_name(kPendingChangeFile)));
  if (!dos::find_file(kPendingChangeFile)) return;
  if (const std::optional<PendingChange> pending = read_pending_change()) {
    // Works on a copy, so the date and identifier types of the old run do not end up in the user's
    // selection.
    Selection selection = w.selection;
    selection.today = pending->today;
    selection.id_type_count = pending->id_type_count;
    UnshownReports unshown(w.reporter);
    finish(WriterContext{w.ctx, selection, unshown}, *pending);
  } else {
    w.reporter.missing_record(std::string(kPendingChangeFile) +
                              " holds no change this program can finish; it is removed.");
  }
  // Reached for an unreadable file as well; left in place it would be met again by each later
  // session.
  remove_pending_change(w);
}

}  // namespace vantor::detail
