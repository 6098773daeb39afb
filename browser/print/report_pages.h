// The pages of a printed report. A page is a page header (one line and an empty line), 59 body
// lines, a footer (an empty line and the footer text) and a form feed. The header is written just
// before the first body line of a page; ending a page fills it up with empty lines of three blanks
// first, so a report that printed no body line still gets one page with its own kind of header.
//
// Three kinds of body line exist, each with its indent and page header:
//   report line  (cure and information reports)  "   " + text;  group, identifier, date, page
//   contents line                                 "   " + text;  group, date, roman page number
//   list line    (identifier list)                "        " + text;  group, date, page
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/printer.h"

namespace vantor {

inline constexpr int kBodyLines = 59;

enum class BodyKind { kReport, kContents, kList };

// What the page headers and footers show besides the page number.
struct PageTexts {
  std::string group_text;
  std::string print_date;  // the date and time the report started
  std::string footer;      // application message 6
};

class ReportPages {
 public:
  // The report starts on page 1 with no body line; a page ended before any body line carries the
  // header of FIRST_KIND.
  ReportPages(dos::Printer& printer, PageTexts texts, BodyKind first_kind);
  ReportPages(const ReportPages&) = delete;
  ReportPages& operator=(const ReportPages&) = delete;

  // The identifier that the headers of report pages show from the next header on.
  void set_identifier(std::string_view primary_id) { identifier_ = primary_id; }

  void print_report_line(std::string_view text) { print_body_line(BodyKind::kReport, text); }
  void print_contents_line(std::string_view text) { print_body_line(BodyKind::kContents, text); }
  void print_list_line(std::string_view text) { print_body_line(BodyKind::kList, text); }

  // Fills the page with empty body lines, writes the footer and the form feed; the next body line
  // starts the next page.
  void end_report_page();
  // Numbers the pages from 1 again (the contents come after the sections).
  void restart_page_numbers() { page_ = 1; }

  int page() const { return page_; }
  int line() const { return line_; }

 private:
  void print_body_line(BodyKind kind, std::string_view text);
  void write_line(std::string_view line);
  void print_page_header();

  dos::Printer& printer_;
  PageTexts texts_;
  BodyKind kind_;
  std::string identifier_;
  int page_ = 1;
  int line_ = 0;
};

// The lower-case roman numeral of a contents page: "i" to "xx", every page from the twentieth on
// "xx".
std::string_view roman_page_number(int page);

}  // namespace vantor
