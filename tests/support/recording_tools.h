#pragma once
// A ToolRunner for tests: records every call and answers as scripted, so a test sees the exact
// argument lists the registration layer passes and can make one call fail.

#include "platform/registry/tool_runner.h"

#include <QStringList>

#include <vector>

namespace trinkora::testing {

class RecordingTools final : public registry::ToolRunner {
 public:
  registry::ToolRun Run(const QString& tool, const QStringList& arguments) override {
    calls.push_back(QStringList{tool} + arguments);
    registry::ToolRun run;
    run.present = present;
    run.ok = present && static_cast<int>(calls.size()) != failCall;
    if (present && !run.ok) run.errorText = QStringLiteral("exited with status 2");
    return run;
  }

  std::vector<QStringList> calls;
  bool present = true;  // false: as if no tool were installed
  int failCall = 0;     // the 1-based call that fails; 0: none
};

}  // namespace trinkora::testing
