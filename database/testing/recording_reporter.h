// Test helper: an engine error reporter that records the reports instead of showing them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace fixture {

class RecordingReporter final : public engine::ErrorReporter {
 public:
  void report(engine::ResultCode code, std::string_view, std::string_view context) override {
    reports.emplace_back(code, std::string(context));
  }
  std::vector<std::pair<engine::ResultCode, std::string>> reports;  // (code, context) in order
};

}  // namespace fixture
