#include "browser/writers/detail/pending_change.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "browser/writers/testing/writer_test_support.h"
#include "platform/dos/file_names.h"

namespace vantor::testing {
namespace {

using detail::PendingChange;

class PendingChangeTest : public WriterTest {
 protected:
  static std::string file_text(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write_file(const std::string& name, std::string_view text) {
    std::ofstream(name, std::ios::binary) << text;
  }
};

// Every byte of a value comes back as it was written, line breaks and "%" in a text, blanks in a
// stored identifier; the file is plain DOS text, one line per field.
TEST_F(PendingChangeTest, AChangeReadsBackAsItWasWritten) {
  const std::string text = "first line\r\nsecond: 100% \x1a\t\x7f done ";
  const std::string identifier = "P 1                 ";
  ASSERT_TRUE(detail::write_pending_change(
      w(), {"TV", "EN", "20261226", 2,
            detail::TextForIdentifiers{RecordKind::kInfo, "900001", "900007", text, "", "",
                                       {{identifier, false}, {"S2", true}}}}));
  const std::string stored = file_text(detail::kPendingChangeFile);
  EXPECT_NE(stored.find("text first line%0D%0Asecond: 100%25 %1A%09%7F done \r\n"), std::string::npos);
  const std::optional<PendingChange> read = detail::read_pending_change();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bg, "TV");
  EXPECT_EQ(read->lang, "EN");
  EXPECT_EQ(read->today, "20261226");
  EXPECT_EQ(read->id_type_count, 2);
  const auto* edit = std::get_if<detail::TextForIdentifiers>(&read->change);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->kind, RecordKind::kInfo);
  EXPECT_EQ(edit->number, "900001");
  EXPECT_EQ(edit->new_number, "900007");
  EXPECT_EQ(edit->text, text);
  ASSERT_EQ(edit->identifiers.size(), 2u);
  EXPECT_EQ(edit->identifiers[0].stored, identifier);
  EXPECT_FALSE(edit->identifiers[0].secondary);
  EXPECT_EQ(edit->identifiers[1].stored, "S2");
  EXPECT_TRUE(edit->identifiers[1].secondary);
  detail::remove_pending_change(w());
  EXPECT_FALSE(detail::pending_change_left());

  ASSERT_TRUE(detail::write_pending_change(w(), {"TV", "EN", "20261226", 1, detail::SymptomMerge{"A  ", "9000", "0010"}}));
  const std::optional<PendingChange> merge = detail::read_pending_change();
  ASSERT_TRUE(merge);
  const auto* merged = std::get_if<detail::SymptomMerge>(&merge->change);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->category, "A  ");
  EXPECT_EQ(merged->going, "9000");
  EXPECT_EQ(merged->target, "0010");
  EXPECT_EQ(merge->id_type_count, 1);
  EXPECT_TRUE(reporter_.boxes.empty());
}

// A file this program did not write whole is no change to finish: it is removed, and the user is
// told.
TEST_F(PendingChangeTest, AFileThatHoldsNoChangeIsRemovedWithAMessage) {
  const std::string merge =
      "change symptom-merge\r\ncategory A  \r\ngoing 9000\r\ntarget 0010\r\ngroup TV\r\n"
      "language EN\r\ndate 20261226\r\nidentifier-types 2\r\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no end line", merge},
      {"a line after the end", merge + "end\r\ngoing 9001\r\n"},
      {"an unknown field", merge + "colour red\r\nend\r\n"},
      {"a cut escape", "change symptom-merge\r\ncategory A%2\r\nend\r\n"},
      {"a bad escape", "change symptom-merge\r\ncategory A%G0\r\nidentifier-types 2\r\nend\r\n"},
      {"three identifier types", "change symptom-merge\r\nidentifier-types 3\r\nend\r\n"},
      {"an unknown change", "change rename\r\nidentifier-types 2\r\nend\r\n"},
      {"a text change without identifiers",
       "change text-for-identifiers\r\nkind cure\r\nnumber 900001\r\nnew-number 900002\r\n"
       "identifier-types 2\r\nend\r\n"},
  };
  write_file(detail::kPendingChangeFile, merge + "end\r\n");
  EXPECT_TRUE(detail::read_pending_change());  // the cases' base is a change
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reporter_.boxes.clear();
    write_file(detail::kPendingChangeFile, c.text);
    EXPECT_FALSE(detail::read_pending_change());
    detail::finish_pending_change(w());
    EXPECT_FALSE(detail::pending_change_left());
    EXPECT_EQ(reporter_.boxes,
              std::vector<std::string>{"PENDING.CHG holds no change this program can finish; it is removed."});
  }
}

// A change is written down under a work name and renamed into place: a work file that a killed
// run left is no change and goes; a name already taken, even by a link, is never written through.
TEST_F(PendingChangeTest, TheRecordAppearsWholeAndNeverThroughALink) {
  write_file("~PENDING.CHG", "change symptom-");
  EXPECT_TRUE(detail::pending_change_left());
  detail::finish_pending_change(w());
  EXPECT_FALSE(detail::pending_change_left());
  EXPECT_TRUE(reporter_.boxes.empty());

  write_file("outside.txt", "kept");
  ASSERT_EQ(::symlink("outside.txt", "pending.chg"), 0);
  EXPECT_FALSE(detail::write_pending_change(w(), {"TV", "EN", "20261226", 2, detail::SymptomMerge{"A  ", "9000", "0010"}}));
  EXPECT_EQ(reporter_.boxes, std::vector<std::string>{"Cannot write PENDING.CHG: File exists"});
  EXPECT_EQ(file_text("outside.txt"), "kept");
}

}  // namespace
}  // namespace vantor::testing
