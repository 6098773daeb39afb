/*
 * Cuts a stream of body lines into pages. The public line functions go through print_body_line,
 * which sets the kind and ends a full page, and then write_line, which writes a header when the
 * page is still empty. The counter line_ drives this: 0 means that the header is still due, and 59
 * that the page is full but not yet ended.
 */
#include "browser/print/report_pages.h"

#include <algorithm>
#include <array>

#include "browser/row_text.h"

namespace vantor {
namespace {

constexpr char kFormFeed = '\x0C';

constexpr std::array<std::string_view, 20> kRomanPageNumbers = {
    "i",  "ii",  "iii",  "iv",  "v",  "vi",  "vii",  "viii",  "ix",  "x",
    "xi", "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix", "xx",
};

std::string_view indent(BodyKind kind) { return kind == BodyKind::kList ? "        " : "   "; }

}  // namespace

std::string_view roman_page_number(int page) {
  // Pages outside the table take its nearest end: 0 gives "i", 25 gives "xx".
  return kRomanPageNumbers[static_cast<std::size_t>(std::clamp(page, 1, 20) - 1)];
}

ReportPages::ReportPages(dos::Printer& printer, PageTexts texts, BodyKind first_kind)
    : printer_(printer), texts_(std::move(texts)), kind_(first_kind) {}

void ReportPages::print_page_header() {
  const std::string page = std::to_string(page_);
  std::string header;
  switch (kind_) {
    case BodyKind::kReport:
      header = left_padded(texts_.group_text, 20) + " " + left_padded(identifier_, 20) + " " +
               right_padded(texts_.print_date, 24) + " " + right_padded(page, 7);
      break;
    case BodyKind::kContents:
      // 41 is 20 + 1 + 20, the group and identifier columns of a report header with their gap, so
      // the date stands in the same column in each kind as long as the texts fit.
      header = left_padded(texts_.group_text, 41) + " " + right_padded(texts_.print_date, 24) + " " +
               right_in(roman_page_number(page_), 7);
      break;
    case BodyKind::kList:
      header = left_padded(texts_.group_text, 41) + " " + right_padded(texts_.print_date, 24) + " " +
               right_padded(page, 7);
      break;
  }
  printer_.write(header + "\n\n");
}

void ReportPages::print_body_line(BodyKind kind, std::string_view text) {
  kind_ = kind;
  // A full page is ended only when another line comes, so a report of exactly 59 lines does not
  // start a second page here.
  if (line_ == kBodyLines) end_report_page();
  write_line(std::string(indent(kind)) + std::string(text));
}

void ReportPages::write_line(std::string_view line) {
  if (line_ == 0) print_page_header();
  printer_.write(std::string(line) + "\n");
  ++line_;
}

void ReportPages::end_report_page() {
  // The filling lines are those of a report line, whatever the kind; the header is the kind's.
  while (line_ < kBodyLines) write_line(indent(BodyKind::kReport));
  printer_.write("\n" + texts_.footer + "\n" + kFormFeed);
  ++page_;
  line_ = 0;
}

}  // namespace vantor
