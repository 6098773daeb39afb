/*
 * Checks memo storage on real files, mostly through the public table calls, with one test that
 * drives MemoFile alone. Most tests write a table CUR with the helpers, change it or its bytes on
 * disk, then open it again in a new TestContext, so that what they compare comes from the files
 * and not from a buffer. The sizes follow from 512-byte blocks with block 0 as the header and an
 * 8-byte head before each dBASE IV text, so 504 bytes fill one block. Closing the table must come
 * before the file bytes are read, as the close writes out what is pending.
 */
#include "platform/engine/memo_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/detail/coding.h"
#include "platform/engine/engine.h"
#include "platform/engine/testing/engine_test_support.h"

namespace engine {
namespace {

using testing::read_bytes;
using testing::ScopedTempDir;
using testing::TestContext;
using testing::write_bytes;

// A record takes 17 bytes: the deletion flag, six for CURE_ID and ten for the memo pointer. DESCR
// comes last, so in a table the pointer of the last record lies just before the one-byte end mark,
// from size - 11 on. The damage cases write there.
const std::vector<FieldInfo> kFields = {{"CURE_ID", 'C', 6, 0}, {"DESCR", 'M', 10, 0}};

// Appends records with these memo texts to a new table CUR.
void write_memos(const std::vector<std::string>& texts) {
  // The ASSERT macros return from the enclosing function, which therefore has to be void. A
  // failure here ends this helper, but the calling test goes on.
  TestContext t;
  Table* table = table_create(t.ctx, "CUR", kFields);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Empties the record first, so that no text or memo pointer is carried over from the record
    // before.
    ASSERT_EQ(record_blank(*table), ResultCode::kSuccess);
    ASSERT_EQ(field_assign_string(*field_by_number(*table, 1), std::to_string(i + 1)),
              ResultCode::kSuccess);
    ASSERT_EQ(field_assign_memo(*field_by_number(*table, 2), texts[i]), ResultCode::kSuccess);
    ASSERT_EQ(record_append(*table), ResultCode::kSuccess);
  }
  ASSERT_EQ(table_close(table), ResultCode::kSuccess);
}

// Writes the table CUR with these memo texts, then lets DAMAGE change the bytes of CUR.DBF and
// CUR.DBT.
void write_damaged_memos(const std::vector<std::string>& texts,
                         void (*damage)(std::string& table, std::string& memo)) {
  // Both files are read whole and written back whole, so the damage may lengthen or shorten them
  // as well as change bytes.
  write_memos(texts);
  std::string table = read_bytes("CUR.DBF");
  std::string memo = read_bytes("CUR.DBT");
  damage(table, memo);
  write_bytes("CUR.DBF", table);
  write_bytes("CUR.DBT", memo);
}

// Walks the table from its first record in a context of its own. The loop ends at the first code
// other than kSuccess, which may be the end of the file or an error; the check that nothing was
// reported is there to tell the two apart.
std::vector<std::string> read_memos() {
  TestContext t;
  Table* table = table_open(t.ctx, "CUR");
  std::vector<std::string> texts;
  for (ResultCode rc = table_top(*table); rc == ResultCode::kSuccess; rc = table_skip(*table, 1)) {
    texts.emplace_back(field_get_memo(*field_by_number(*table, 2)));
  }
  EXPECT_TRUE(t.reporter.reports.empty());
  return texts;
}

// Gives the ten characters stored in the memo field, not the text they lead to. Opening a table
// makes record 1 current, so a skip of recno - 1 reaches the record; recno counts from 1.
std::string memo_pointer(long recno) {
  TestContext t;
  Table* table = table_open(t.ctx, "CUR");
  static_cast<void>(table_skip(*table, recno - 1));
  return std::string(field_get_string(*field_by_number(*table, 2)));
}

// The lengths sit on both sides of a block limit: 504 + 8 = 512 takes one block, 505 + 8 = 513
// takes two, and 3000 + 8 = 3008 takes six. Texts with zero bytes are built with an explicit
// length, because a plain literal would end at the first zero.
TEST(MemoFile, TextsOfAnyLengthAndByteComeBackExactly) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t blocks;  // blocks the memo takes in the file
  } const cases[] = {
      {"empty", "", 0},
      {"one byte", "x", 1},
      {"fills one block exactly", std::string(504, 'a'), 1},
      {"one byte into a second block", std::string(505, 'b'), 2},
      {"several blocks", std::string(3000, 'c'), 6},
      {"line ends", "line 1\r\nline 2\r\n", 1},
      {"0x1A and 0x8D inside", std::string("a\x1A" "b\x8D" "c\x1A\x1A", 7), 1},
      {"zero bytes", std::string("\0\0x\0", 4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    // The second text shows that the first one takes just its own blocks: a wrong block count
    // would move or damage it.
    write_memos({c.text, "after"});
    EXPECT_EQ(read_memos(), (std::vector<std::string>{c.text, "after"}));
    // One header block, the blocks of the tested text and one block for "after". With a 505-byte
    // text that is 512 * 4 = 2048 bytes.
    EXPECT_EQ(read_bytes("CUR.DBT").size(), 512 * (1 + c.blocks + 1));
    if (c.text.empty()) EXPECT_EQ(memo_pointer(1), std::string(10, ' '));
    else EXPECT_EQ(memo_pointer(1), "         1");
    const std::string memo = read_bytes("CUR.DBT");
    EXPECT_EQ(detail::decode_u32(&memo[0]), 1 + c.blocks + 1) << "next block after the last";
  }
}

// A scan that reads the memos in file order reads the file in large pieces: every text comes
// back exactly (one that ends past a piece, one longer than a piece), and a text rewritten in
// place in the middle of the scan comes back as it is now.
TEST(MemoFile, AScanInFileOrderReadsEveryTextAsItIsNow) {
  ScopedTempDir dir;
  detail::MemoFile memo;
  ASSERT_EQ(detail::MemoFile::create("SCAN.DBT", "SCAN", memo), ResultCode::kSuccess);
  // There is no table in this test, so the check answers that no record names the block asked
  // about.
  const detail::MemoUseCheck unused = [](uint64_t, bool& used) {
    used = false;
    return ResultCode::kSuccess;
  };
  std::vector<std::string> texts;
  std::vector<uint32_t> blocks;
  for (const std::size_t length : {1720, 1, 504, 505, 1720, 70000, 1720, 200000, 3, 1720}) {
    std::string text(length, ' ');
    // The first letter depends on the length, so neighbouring texts differ from their first byte:
    // the 504-byte text starts with k and the 505-byte one with l. Bytes taken from the wrong
    // offset would show.
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + (i + length) % 26);
    uint32_t block = 0;
    ASSERT_EQ(memo.write(text, 0, block, unused), ResultCode::kSuccess);
    texts.push_back(std::move(text));
    blocks.push_back(block);
  }
  std::string read;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(memo.read(blocks[i], read), ResultCode::kSuccess);
    EXPECT_EQ(read, texts[i]) << "memo " << i;
  }
  // Read the first two (the second reads ahead over the third), rewrite the third, read it.
  ASSERT_EQ(memo.read(blocks[0], read), ResultCode::kSuccess);
  ASSERT_EQ(memo.read(blocks[1], read), ResultCode::kSuccess);
  uint32_t rewritten = 0;
  // The text needs 500 + 8 = 508 bytes and so fits the single block of the 504-byte text it
  // replaces. The read that follows must not be served from bytes read ahead before this write.
  ASSERT_EQ(memo.write(std::string(500, 'Z'), blocks[2], rewritten, unused), ResultCode::kSuccess);
  ASSERT_EQ(rewritten, blocks[2]);
  ASSERT_EQ(memo.read(blocks[2], read), ResultCode::kSuccess);
  EXPECT_EQ(read, std::string(500, 'Z'));
  // The next memo begins in the block right after the rewritten one, so this also shows that the
  // write stopped at its block's end.
  ASSERT_EQ(memo.read(blocks[3], read), ResultCode::kSuccess);
  EXPECT_EQ(read, texts[3]);
}

// The first text of 1000 bytes takes blocks 1 and 2, "second" takes block 3, and the file has 4
// blocks. A text of 1016 + 8 = 1024 bytes still fits the two blocks. One of 1017 needs three, so
// it goes to blocks 4 to 6 and the file grows to 7. Emptying a memo blanks the pointer and leaves
// the file's size alone.
TEST(MemoFile, ARewriteStaysInItsBlocksWhenItFitsAndMovesToTheEndOtherwise) {
  struct Case {
    const char* what;
    std::size_t first_length;
    std::size_t new_length;
    const char* pointer;
    std::size_t file_blocks;
  } const cases[] = {
      {"shorter", 1000, 10, "         1", 4},
      {"as long as its blocks allow", 1000, 1016, "         1", 4},
      {"longer than its blocks", 1000, 1017, "         4", 7},
      {"emptied", 1000, 0, "          ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    write_memos({std::string(c.first_length, '1'), "second"});
    const std::string text(c.new_length, 'n');
    {
      // Record 1 is current after the open, so the assignment changes the first memo. The inner
      // block ends this context before the helpers open the table again.
      TestContext t;
      Table* table = table_open(t.ctx, "CUR");
      ASSERT_EQ(field_assign_memo(*field_by_number(*table, 2), text), ResultCode::kSuccess);
      ASSERT_EQ(table_close(table), ResultCode::kSuccess);
    }
    EXPECT_EQ(memo_pointer(1), c.pointer);
    EXPECT_EQ(read_memos(), (std::vector<std::string>{text, "second"}));
    EXPECT_EQ(read_bytes("CUR.DBT").size(), 512 * c.file_blocks);
  }
}

TEST(MemoFile, AnAppendWithoutBlankLeavesTheCopiedMemoBehind) {
  ScopedTempDir dir;
  write_memos({"first text"});
  {
    TestContext t;
    Table* table = table_open(t.ctx, "CUR");
    ASSERT_EQ(record_append_start(*table, 0), ResultCode::kSuccess);
    ASSERT_EQ(record_append(*table), ResultCode::kSuccess);  // a copy of record 1
    // The copy starts with the same pointer as record 1, and the new text would fit that block.
    // Writing it there would change the memo of record 1 too, so the copy has to get a block of
    // its own.
    ASSERT_EQ(field_assign_memo(*field_by_number(*table, 2), "copy's own"), ResultCode::kSuccess);
    ASSERT_EQ(table_close(table), ResultCode::kSuccess);
  }
  EXPECT_EQ(read_memos(), (std::vector<std::string>{"first text", "copy's own"}));
}

TEST(MemoFile, FieldGetMemoOfACharacterFieldGivesItsText) {
  ScopedTempDir dir;
  write_memos({"text"});
  TestContext t;
  Table* table = table_open(t.ctx, "CUR");
  Field* id = field_by_number(*table, 1);
  // A character field comes back at its full width of six, with the padding spaces.
  EXPECT_EQ(field_get_memo(*id), "1     ");
  const std::string_view kept = field_get_memo(*id);
  EXPECT_EQ(field_get_memo(*field_by_number(*table, 2)), "text");
  EXPECT_EQ(kept, "1     ") << "each field keeps its own buffer";
}

TEST(MemoFile, ReadsAndAppendsToDbaseIiiMemoFiles) {
  ScopedTempDir dir;
  write_memos({"x"});
  std::string table = read_bytes("CUR.DBF");
  // Table::open_memo chooses the memo form by the version byte alone. The record stays as it was
  // and still points at block 1.
  table[0] = '\x83';
  write_bytes("CUR.DBF", table);
  // A header block and one memo block, built by hand. The header's first bytes give 2 as the next
  // block; the text starts at 512 without a head and ends at two 0x1A bytes.
  std::string memo(1024, '\0');
  memo[0] = 2;
  memo[16] = 3;
  memo.replace(512, 14, "dBASE III text");
  memo.replace(526, 2, "\x1A\x1A");
  write_bytes("CUR.DBT", memo);
  EXPECT_EQ(read_memos(), (std::vector<std::string>{"dBASE III text"}));
  {
    TestContext t;
    Table* cur = table_open(t.ctx, "CUR");
    // The new text is shorter than the old one but still goes to a new block, as the pointer 2
    // checked below shows.
    ASSERT_EQ(field_assign_memo(*field_by_number(*cur, 2), "new\r\ntext"), ResultCode::kSuccess);
    ASSERT_EQ(table_close(cur), ResultCode::kSuccess);
  }
  EXPECT_EQ(memo_pointer(1), "         2");
  EXPECT_EQ(read_memos(), (std::vector<std::string>{"new\r\ntext"}));
  const std::string after = read_bytes("CUR.DBT");
  // Block 2 starts at 2 * 512 = 1024. The nine bytes of text and the two end bytes make the eleven
  // compared here.
  EXPECT_EQ(after.substr(1024, 11), "new\r\ntext\x1A\x1A");
  EXPECT_EQ(detail::decode_u32(&after[0]), 3u);
}

// The one record ends just before the end mark, so size - 11 is where its pointer starts. Setting
// byte 5 of the memo's head to 0x10 adds 4096 to the length, more than the 1024 bytes of the file.
// The cut to 515 bytes leaves three bytes of block 1, less than a head.
TEST(MemoFile, APointerOrLengthOutsideTheFileIsACorruptMemo) {
  struct Case {
    const char* what;
    void (*damage)(std::string& table, std::string& memo);
  } const cases[] = {
      {"block beyond the file", [](std::string& t, std::string&) { t.replace(t.size() - 11, 10, "        99"); }},
      {"no number", [](std::string& t, std::string&) { t.replace(t.size() - 11, 10, "       1x2"); }},
      {"no memo mark", [](std::string&, std::string& m) { m[512] = 'x'; }},
      {"length beyond the file", [](std::string&, std::string& m) { m[512 + 5] = 0x10; }},
      {"memo file cut", [](std::string&, std::string& m) { m.resize(515); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    write_damaged_memos({"text"}, c.damage);
    TestContext t;
    Table* cur = table_open(t.ctx, "CUR");
    ASSERT_NE(cur, nullptr);
    // A failed read gives an empty text, so the caller learns of the damage from the code latched
    // in the context.
    EXPECT_EQ(field_get_memo(*field_by_number(*cur, 2)), "");
    EXPECT_EQ(error_code(t.ctx), ResultCode::kCorruptMemo);
  }
}

TEST(MemoFile, AChainThatPointsAtALiveMemoIsRefusedNotOverwritten) {
  ScopedTempDir dir;
  write_memos({"first", "second"});
  std::string memo = read_bytes("CUR.DBT");
  memo[0] = 1;  // header claims block 1 (a live memo) is a free run
  write_bytes("CUR.DBT", memo);
  TestContext t;
  Table* cur = table_open(t.ctx, "CUR");
  // 600 + 8 bytes need two blocks and "first" has one, so the write has to look for the chain's
  // end and meets the false link. A text that fitted the old block would not need the chain.
  EXPECT_EQ(field_assign_memo(*field_by_number(*cur, 2), std::string(600, 'z')),
            ResultCode::kCorruptMemo);
  static_cast<void>(table_close(cur));
  EXPECT_EQ(read_bytes("CUR.DBT"), memo);
}

// What a run killed between a memo's blocks and the header that counts them leaves: blocks past
// the counted end are free space unless a record names them; a header that counts blocks the
// file lacks is a damaged file. A new text never goes into a block that is counted or named.
TEST(MemoFile, BlocksPastTheCountedEndAreUnusedUnlessARecordNamesThem) {
  struct Case {
    const char* what;
    void (*damage)(std::string& table, std::string& memo);
    ResultCode result;
  } const cases[] = {
      {"a killed write's blocks",
       [](std::string&, std::string& m) { m += m.substr(512, 512); },
       ResultCode::kSuccess},
      {"blocks a record names",
       [](std::string& t, std::string& m) {
         // Block 2 becomes a copy of block 1 with a valid head, and the record is pointed at it.
         // The header still counts two blocks, so the record names a memo past the counted end.
         m += m.substr(512, 512);
         t.replace(t.size() - 11, 10, "         2");
       },
       ResultCode::kCorruptMemo},
      {"a header counting blocks the file lacks",
       [](std::string&, std::string& m) { m[0] = 5; },
       ResultCode::kCorruptMemo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    write_damaged_memos({"first"}, c.damage);
    const std::string memo = read_bytes("CUR.DBT");
    {
      TestContext t;
      Table* cur = table_open(t.ctx, "CUR");
      ASSERT_NE(cur, nullptr);
      ASSERT_EQ(record_blank(*cur), ResultCode::kSuccess);
      EXPECT_EQ(field_assign_memo(*field_by_number(*cur, 2), "second"), c.result);
      // The new record is appended only once its memo is stored. In the refused cases nothing may
      // be added, and the memo file is compared byte for byte below.
      if (c.result == ResultCode::kSuccess) {
        EXPECT_EQ(record_append(*cur), ResultCode::kSuccess);
      }
      static_cast<void>(table_close(cur));
    }
    if (c.result != ResultCode::kSuccess) {
      EXPECT_EQ(read_bytes("CUR.DBT"), memo);
      continue;
    }
    EXPECT_EQ(read_memos(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(memo_pointer(2), "         3") << "after the leftover block";
    // The new text took block 3, so the next free block is 4: the header now counts the leftover
    // block 2 as well.
    EXPECT_EQ(detail::decode_u32(read_bytes("CUR.DBT").data()), 4u);
  }
}

// Every byte of the table header and of the memo file's first blocks set to values that break
// it: the engine opens and reads what it can and reports the rest, never reading outside a file.
TEST(DamagedFiles, AnyDamagedHeaderOrMemoByteIsReportedNotFollowed) {
  ScopedTempDir dir;
  write_memos({"first", std::string(600, 's'), ""});
  const std::string table = read_bytes("CUR.DBF");
  const std::string memo = read_bytes("CUR.DBT");
  struct Target {
    const char* file;
    const std::string* bytes;
    std::size_t count;  // bytes to damage from the start
  } const targets[] = {{"CUR.DBF", &table, 32 + 2 * 32 + 1}, {"CUR.DBT", &memo, 512 + 16}};
  // The table's 97 header bytes are two descriptors between the 32-byte header and the terminator.
  // For the memo file it is the header block and the first 16 bytes of block 1, which cover the
  // first memo's head.
  for (const Target& target : targets) {
    for (std::size_t at = 0; at < target.count; ++at) {
      for (const char value : {'\0', '\xFF', '\x7F'}) {
        // A byte that already holds the value would leave the file undamaged.
        if ((*target.bytes)[at] == value) continue;
        std::string damaged = *target.bytes;
        damaged[at] = value;
        write_bytes(target.file, damaged);
        // Errors latch in the context, so each damaged byte needs a new one; otherwise the first
        // error would be seen again in all later rounds.
        TestContext t;
        if (Table* cur = table_open(t.ctx, "CUR")) {
          // Damage to a descriptor can change the field's name, and then the lookup gives null.
          // The loop below tests for that before it moves through the records.
          Field* descr = field_by_name(*cur, "DESCR");
          for (ResultCode rc = table_top(*cur); descr && rc == ResultCode::kSuccess;
               rc = table_skip(*cur, 1)) {
            static_cast<void>(field_get_memo(*descr));
          }
        }
        const ResultCode code = error_code(t.ctx);
        // Success is allowed because some bytes can change without making the files unreadable.
        EXPECT_TRUE(code == ResultCode::kSuccess || code == ResultCode::kCorruptTable ||
                    code == ResultCode::kCorruptMemo || code == ResultCode::kFieldName)
            << target.file << " byte " << at << ": " << static_cast<int>(code);
      }
    }
    // Puts the whole file back before the next target, so that only one file is damaged at a time.
    write_bytes(target.file, *target.bytes);
  }
}

}  // namespace
}  // namespace engine
