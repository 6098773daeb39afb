// A table's .DBT memo file (layout in dbt_format.h): reads memo texts by first block, and writes
// new ones at the end of the file or over the old text when it fits the old blocks, keeping a free
// chain that other writers left valid. dBASE III memo files (table version 0x83) are read and
// appended to as well.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/detail/file.h"
#include "platform/engine/result_code.h"

namespace engine::detail {

// Tells whether a record of the table names a memo at block first_block or after it.
using MemoUseCheck = std::function<ResultCode(uint64_t first_block, bool& used)>;

class MemoFile {
 public:
  // Opens an existing memo file; dbase3 selects the dBASE III form. kOpeningFile when it cannot be
  // opened, kCorruptMemo when its header does not fit.
  static ResultCode open(const std::string& path, bool read_only, bool dbase3, MemoFile& out);
  // Creates a new dBASE IV memo file with 512-byte blocks; base_name goes into the header.
  static ResultCode create(const std::string& path, std::string_view base_name, MemoFile& out);

  // The text of the memo that starts at block: kCorruptMemo when the block or its length does
  // not lie inside the file or the block is no memo.
  ResultCode read(uint32_t block, std::string& text) const;
  // Stores text; old_block is the first block of the text it replaces (0: none). first_block gets
  // the block where the text now starts. An empty text is not stored (first_block 0). A new text
  // goes after the last block of the file. Blocks past the end the header counts are a killed
  // write's leftovers, unless a record names them (records_use): then, as for a header that
  // counts more blocks than the file has, the file is corrupt and nothing is written.
  ResultCode write(std::string_view text, uint32_t old_block, uint32_t& first_block,
                   const MemoUseCheck& records_use);
  ResultCode close() { return file_.close(); }

  uint32_t block_size() const { return block_size_; }
  const std::string& path() const { return file_.path(); }

 private:
  uint64_t block_count() const { return (file_.size() + block_size_ - 1) / block_size_; }
  ResultCode read_dbase4(uint32_t block, std::string& text) const;
  ResultCode read_dbase3(uint32_t block, std::string& text) const;
  // The blocks that the dBASE IV memo at block occupies, or 0 when it is no valid memo.
  uint64_t blocks_in_use(uint32_t block) const;
  // Finds the 4-byte link that holds the end of the free chain (the block count).
  ResultCode find_chain_end(uint64_t& link_offset, const MemoUseCheck& records_use);
  ResultCode write_blocks(uint64_t block, std::string_view head, std::string_view text,
                          std::string_view tail);

  void forget_read_ahead() const {
    ahead_.clear();
    last_end_ = 0;
  }

  File file_;
  // Memo bytes from ahead_start_ on, read by the last read that read the file; a read that
  // continues a scan of the memos in file order takes its text from them. Dropped by each write.
  mutable std::string ahead_;
  mutable uint64_t ahead_start_ = 0;
  mutable uint64_t last_end_ = 0;  // the end of the memo read last (0: none, or a write since)
  uint32_t block_size_ = 0;
  bool dbase3_ = false;
  bool read_only_ = false;
  std::optional<uint64_t> chain_end_link_;  // found once, then kept current by our appends
};

}  // namespace engine::detail
