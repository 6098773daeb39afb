#include "browser/print/printing.h"

#include <optional>
#include <string>
#include <vector>

#include "browser/print/record_print.h"
#include "browser/print/report_pages.h"
#include "browser/print/reports.h"
#include "browser/program.h"
#include "platform/dos/clock.h"
#include "platform/dos/printer.h"
#include "platform/ui/ui.h"

namespace vantor {
namespace {

constexpr int kNotReadyMessage = 5;
constexpr int kFooterMessage = 6;
constexpr int kIoErrorMessage = 0x30;
constexpr int kMessageRow = 5;
constexpr int kMessageColumn = 40;

// The printer, opened; nullopt after message 5 when it is not there or does not open.
std::optional<dos::Printer> printer_ready() {
  std::optional<dos::Printer> printer = dos::Printer::open();
  if (!printer) ui::ui_message_box(kNotReadyMessage, kMessageRow, kMessageColumn);
  return printer;
}

// Ends the print; message 0x30 when any of it failed on its way to the printer.
void close_printer(dos::Printer& printer) {
  if (!printer.close()) ui::ui_message_box(kIoErrorMessage, kMessageRow, kMessageColumn);
}

// Runs a report on the printer: PRINT gets the pages and the tables of the current group.
template <typename Print>
void run_report(BodyKind first_kind, Print print) {
  PageTexts texts{selection.group_text.value_or(""), dos::local_time_text("%a %b %d %H:%M %Y"),
                  ui::ui_message_get(kFooterMessage)};
  std::optional<dos::Printer> printer = printer_ready();
  if (!printer) return;
  {
    ReportPages pages(*printer, std::move(texts), first_kind);
    const std::string bg = selection.group_code.value_or("");
    print(pages, ReportSource{engine_context(), bg, selection.language});
  }
  close_printer(*printer);
}

void print_identifier(RecordKind kind) {
  const std::string identifier = selection.primary_id.value_or("");
  run_report(BodyKind::kReport, [&](ReportPages& pages, const ReportSource& source) {
    print_identifier_report(pages, source, kind, identifier);
  });
}

void print_all(RecordKind kind) {
  std::vector<std::string> identifiers;
  for (const ui::ListEntry* entry = ui::ui_list_first(); entry != nullptr; entry = entry->next) {
    if (entry == ui::ui_list_first()) continue;  // the entry for all identifiers
    const std::string* identifier = entry->data_text();
    identifiers.push_back(identifier ? *identifier : std::string());
  }
  run_report(BodyKind::kReport, [&](ReportPages& pages, const ReportSource& source) {
    print_all_identifiers_report(pages, source, kind, identifiers);
  });
}

}  // namespace

void print_identifier_cures() { print_identifier(RecordKind::kCure); }
void print_identifier_infos() { print_identifier(RecordKind::kInfo); }
void print_all_cures() { print_all(RecordKind::kCure); }
void print_all_infos() { print_all(RecordKind::kInfo); }

void print_identifier_list() {
  run_report(BodyKind::kList, [](ReportPages& pages, const ReportSource& source) { print_pair_list(pages, source); });
}

void print_viewer_record(RecordKind kind, const ViewRecord& record) {
  std::optional<dos::Printer> printer = printer_ready();
  if (!printer) return;
  // The information viewer shows no category or symptom.
  const HeaderTexts texts =
      current_header_texts(kind == RecordKind::kCure ? HeaderDepth::kSymptom : HeaderDepth::kIdentifier);
  printer->write(single_record_text(texts, kind, record));
  close_printer(*printer);
}

}  // namespace vantor
