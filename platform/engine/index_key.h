// Key expressions of character tags: field names joined by "+", each field taken at its full
// width from the record, so the key is the concatenation of the stored texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/detail/ascii_case.h"
#include "platform/engine/detail/index_file.h"
#include "platform/engine/result_code.h"

namespace engine::detail {

class KeyExpression {
 public:
  // Binds "CAT_ID + SYMPTOM_ID" (blanks around "+" optional, names case-blind) to the layout.
  // kKeyExpression for a missing field, a field that is not C or D, an empty part, or a key
  // longer than a tag can hold.
  static ResultCode bind(std::string_view expression, const RecordLayout& layout,
                         KeyExpression& out);

  std::size_t length() const { return length_; }
  // The key of a record of the bound layout.
  std::string key_of(std::string_view record) const;
  // The same, appended to out (used when many keys are gathered).
  void append_key(std::string_view record, std::string& out) const;

 private:
  struct Part {
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  std::vector<Part> parts_;
  std::size_t length_ = 0;
};

}  // namespace engine::detail
