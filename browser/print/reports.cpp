/*
 * Lays out the reports as body lines for ReportPages. For each link row of an identifier, the
 * section functions look up the dated text, skip the row when there is none, and otherwise print
 * headings, restrictions and the text. A section ends its own last page, so the next identifier
 * starts on a fresh one. The report of all identifiers notes the page on which each section starts
 * and prints the contents from those notes at the end.
 */
#include "browser/print/reports.h"

#include <optional>
#include <vector>

#include "browser/print/print_iterators.h"
#include "browser/print/print_lookups.h"
#include "browser/row_text.h"
#include "browser/viewer_page.h"
#include "database/trim.h"

namespace vantor {
namespace {

constexpr int kCategoryBoxWidth = 31;
constexpr char kBoxHorizontal = '\xC4';
// Where a part must start on a new page rather than below what is printed: a category box, a
// symptom line and a record heading need room for their first lines.
constexpr int kLastLineBeforeCategory = 51;
constexpr int kLastLineBeforeSymptom = 53;
constexpr int kLastLineBeforeRecord = 55;

constexpr std::string_view kTextIndent = "      ";

void print_category_box(ReportPages& pages, std::string_view description) {
  const std::string rule(kCategoryBoxWidth, kBoxHorizontal);
  pages.print_report_line("\xDA" + rule + "\xBF");
  pages.print_report_line("\xB3" + left_in(description, kCategoryBoxWidth) + "\xB3");
  pages.print_report_line("\xC0" + rule + "\xD9");
}

void print_symptom_line(ReportPages& pages, std::string_view description) {
  pages.print_report_line("   " + std::string(description));
  pages.print_report_line("");
}

// "<Cure number 123>" under its indent, and a rule under exactly the part in angle brackets.
void print_record_heading(ReportPages& pages, std::string_view kind, std::string_view number) {
  const std::string heading =
      std::string(kTextIndent) + "<" + std::string(kind) + " number " + std::string(db::trim_right(number)) + ">";
  pages.print_report_line(heading);
  // The rule leaves out the indent: "<Cure number 42>" makes a heading of 22 characters, and 22 -
  // 6 gives a rule of 16.
  pages.print_report_line(std::string(kTextIndent) + std::string(heading.size() - kTextIndent.size(), kBoxHorizontal));
}

void print_link_restriction(ReportPages& pages, const PrintCursor& row) {
  // Only rows reached through the secondary identifier carry this line; it names the link's
  // identifier.
  if (row.via_secondary) pages.print_report_line(std::string(kTextIndent) + "Restricted to typenumber: " + row.link_id);
}

// The text line by line under its indent; carriage returns print as blanks.
void print_report_text(ReportPages& pages, std::string_view text) {
  // Each line is a body line of its own, so a long text runs on over the page end without its
  // headings being repeated.
  for (const std::string& line : split_lines(text)) pages.print_report_line(std::string(kTextIndent) + line);
}

// The tables of one report.
struct ReportTables {
  // The kind fixes which links are read, so one object serves either cures or informations. The
  // lookups open their tables only when a text is asked for.
  ReportTables(const ReportSource& source, RecordKind kind)
      : links(source.ctx, kind, source.bg, source.lang), lookups(source.ctx, source.bg, source.lang) {}
  ProductLinks links;
  PrintLookups lookups;
};

void print_cure_section(ReportPages& pages, ReportTables& tables, std::string_view identifier) {
  // Both stay empty until a heading has been printed, so the first printed cure always gets its
  // category box and symptom line.
  std::optional<char> previous_category;
  std::optional<std::string> previous_symptom;
  while (tables.links.next_symptom_of_product(identifier)) {
    const PrintCursor& row = tables.links.cursor();
    // Looked up before any heading is printed: a category or symptom whose cures are all missing
    // or too old leaves no heading behind.
    const std::optional<std::string> text = tables.lookups.cure_text(row.number);
    if (!text) continue;
    if (row.category_char != previous_category) {
      if (pages.line() > kLastLineBeforeCategory) pages.end_report_page();
      pages.print_report_line("");
      print_category_box(pages, tables.lookups.category_description(row.category_char));
      previous_category = row.category_char;
      // Makes the symptom line print again under the new box even when the symptom code is the
      // same as before, and without the separating empty line.
      previous_symptom.reset();
    }
    if (!previous_symptom || row.symptom != *previous_symptom) {
      if (pages.line() > kLastLineBeforeSymptom) {
        // A new page takes the place of the separating empty line. The category box is not
        // repeated there.
        pages.end_report_page();
      } else if (previous_symptom) {
        pages.print_report_line("");  // between two symptoms of one category
      }
      print_symptom_line(pages, tables.lookups.symptom_description(row.category_char, row.symptom));
      previous_symptom = row.symptom;
    }
    if (pages.line() > kLastLineBeforeRecord) pages.end_report_page();
    print_record_heading(pages, "Cure", row.number);
    print_link_restriction(pages, row);
    // A restriction row with an empty text still prints the label; only a missing row prints
    // nothing.
    if (const std::optional<std::string> restriction = tables.lookups.restriction_text(row.number)) {
      pages.print_report_line(std::string(kTextIndent) + "Restriction: " + *restriction);
    }
    print_report_text(pages, *text);
  }
  // Runs even when no cure was printed, so an identifier without cures still takes one page with
  // its header.
  pages.end_report_page();
}

void print_info_section(ReportPages& pages, ReportTables& tables, std::string_view identifier) {
  while (tables.links.next_info_of_product(identifier)) {
    const PrintCursor& row = tables.links.cursor();
    const std::optional<std::string> text = tables.lookups.info_text(row.number);
    if (!text) continue;
    if (pages.line() > kLastLineBeforeRecord) pages.end_report_page();
    pages.print_report_line("");
    print_record_heading(pages, "Info", row.number);
    print_link_restriction(pages, row);
    print_report_text(pages, *text);
  }
  pages.end_report_page();
}

void print_section(ReportPages& pages, ReportTables& tables, RecordKind kind, std::string_view identifier) {
  // Must come before the first line of the section, since the page header takes the identifier at
  // that moment.
  pages.set_identifier(identifier);
  if (kind == RecordKind::kCure) {
    print_cure_section(pages, tables, identifier);
  } else {
    print_info_section(pages, tables, identifier);
  }
}

// FIRST_PAGES runs parallel to IDENTIFIERS and must hold an entry for each of them.
void print_contents(ReportPages& pages, std::span<const std::string> identifiers,
                    const std::vector<int>& first_pages) {
  // Only after the last section has ended its page; earlier it would change the numbers recorded
  // for the sections.
  pages.restart_page_numbers();
  pages.print_contents_line("");
  pages.print_contents_line("");
  pages.print_contents_line("         CONTENTS");
  // With the title these lines use four of the 59, so 55 identifiers fit on the first contents
  // page.
  pages.print_contents_line("");
  for (std::size_t i = 0; i < identifiers.size(); ++i) {
    pages.print_contents_line("         " + left_padded(identifiers[i], 15) + " " + std::string(25, '.') +
                              right_padded(std::to_string(first_pages[i]), 7));
  }
  pages.end_report_page();
}

}  // namespace

void print_identifier_report(ReportPages& pages, const ReportSource& source, RecordKind kind,
                             std::string_view identifier) {
  ReportTables tables(source, kind);
  print_section(pages, tables, kind, identifier);
}

void print_all_identifiers_report(ReportPages& pages, const ReportSource& source, RecordKind kind,
                                  std::span<const std::string> identifiers) {
  std::vector<int> first_pages;
  first_pages.reserve(identifiers.size());
  {
    ReportTables tables(source, kind);
    for (const std::string& identifier : identifiers) {
      // The previous section has ended its page, so this is the page the new section starts on:
      // after a first section of three pages, the second is noted as 4.
      first_pages.push_back(pages.page());
      print_section(pages, tables, kind, identifier);
    }
  }
  print_contents(pages, identifiers, first_pages);
}

void print_pair_list(ReportPages& pages, const ReportSource& source) {
  ProductPairs pairs(source.ctx, source.bg);
  while (pairs.next_product_pair()) {
    const PrintCursor& pair = pairs.cursor();
    // The secondary identifier stands in the left column, the primary one in the right.
    pages.print_list_line(left_in(pair.pair_secondary, 20) + " " + left_in(pair.pair_primary, 20));
  }
  // With no pairs at all this still gives one page, made of filling lines only.
  pages.end_report_page();
}

}  // namespace vantor
