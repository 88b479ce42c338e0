#pragma once
// The desktop's helper programs (update-mime-database, update-desktop-database) started with an
// argument list, never through a shell. Tests put a recorder in place of the real runner.

#include <QString>
#include <QStringList>

namespace trinkora::registry {

struct ToolRun {
  bool present = false;  // false: the tool is not installed, nothing ran
  bool ok = false;       // ran and exited with status 0
  QString errorText;     // why it failed, when it ran and failed
};

class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  virtual ToolRun Run(const QString& tool, const QStringList& arguments) = 0;
};

// Finds the tool on PATH and runs it, waiting at most timeoutMs for it to end.
class ProcessToolRunner final : public ToolRunner {
 public:
  explicit ProcessToolRunner(int timeoutMs = 60000) : timeoutMs_(timeoutMs) {}
  ToolRun Run(const QString& tool, const QStringList& arguments) override;

 private:
  int timeoutMs_;
};

}  // namespace trinkora::registry
