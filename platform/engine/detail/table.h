// The table behind a Table* handle: its .DBF file, memo file, record buffer, position, and open
// index files. The index code (index_api.cpp, the .MDX files) uses the members below; the table
// code owns the rest of the class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/detail/index_file.h"
#include "platform/engine/engine.h"

namespace engine {

class Table final : public detail::RecordSource {
 public:
  EngineContext& context() const;
  // The name as given to table_open / table_create, without extension.
  const std::string& name() const;
  bool read_only() const;

  // Open index files, in the order they were opened; the table keeps every tag of them current.
  std::vector<std::unique_ptr<Index>>& indexes();
  // The tag that orders top, bottom, skip and seek; null: record order.
  Tag* selected_tag() const;
  void set_selected_tag(Tag* tag);

  // Writes back a changed current record (and tells the index files). kSuccess when nothing changed.
  ResultCode flush();
  // Makes record recno (from 1) current, after flush().
  ResultCode go_to(uint32_t recno);
  // Positions past the last record: the buffer reads blank, record_number() is 0.
  ResultCode go_eof();
  // The current record buffer (record_length bytes).
  std::string_view record() const;

  // detail::RecordSource
  const detail::RecordLayout& layout() const override;
  ResultCode for_each_record(const detail::RecordVisitor& visit) override;
  ResultCode latch(ResultCode code, std::string_view context) override;

  // The table code declares the rest of the class below this line.
};

}  // namespace engine
