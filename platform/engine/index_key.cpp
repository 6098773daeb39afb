// Key expressions of character tags (see index_key.h).
#include "platform/engine/index_key.h"

#include <algorithm>

#include "platform/engine/mdx_format.h"

namespace engine::detail {
namespace {

// Strips blanks only, so a tab stays part of the name. Text of nothing but blanks gives an empty
// view, which bind refuses as an empty part.
std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ResultCode KeyExpression::bind(std::string_view expression, const RecordLayout& layout,
                               KeyExpression& out) {
  // Parts are gathered in a local object, so out keeps its old value whenever an error is
  // returned.
  KeyExpression bound;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = expression.find('+', start);
    // On the last part plus is npos; the count is then huge and substr cuts it to the rest of the
    // expression.
    const std::string_view name = trim_blanks(expression.substr(start, plus - start));
    const auto field = std::find_if(layout.fields.begin(), layout.fields.end(),
                                    [&](const FieldLayout& f) {
                                      return equal_ignoring_case(f.name, name);
                                    });
    // The end() test must come before field is dereferenced. The bounds test keeps each part
    // inside a record of record_length bytes, which append_key relies on when it cuts.
    if (name.empty() || field == layout.fields.end() ||
        (field->type != 'C' && field->type != 'D') ||
        field->offset + field->length > layout.record_length) {
      return ResultCode::kKeyExpression;
    }
    bound.parts_.push_back({field->offset, field->length});
    bound.length_ += field->length;
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (bound.length_ > kMaxKeyLength) return ResultCode::kKeyExpression;
  out = std::move(bound);
  return ResultCode::kSuccess;
}

std::string KeyExpression::key_of(std::string_view record) const {
  std::string key;
  key.reserve(length_);
  append_key(record, key);
  return key;
}

void KeyExpression::append_key(std::string_view record, std::string& out) const {
  // A record shorter than a part's offset makes substr throw; one that ends inside a part gives a
  // short key.
  for (const Part& part : parts_) out.append(record.substr(part.offset, part.length));
}

}  // namespace engine::detail
