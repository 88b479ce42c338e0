/*
 * Runs a helper tool by the absolute path found on PATH, with stdin from the null device, and
 * waits up to the timeout to start and again to finish. Every kind of failure becomes a one-line
 * errorText, with present and ok telling "not installed" apart from "failed".
 */
#include "platform/registry/tool_runner.h"

#include <QProcess>
#include <QStandardPaths>

namespace trinkora::registry {

ToolRun ProcessToolRunner::Run(const QString& tool, const QStringList& arguments) {
  ToolRun run;
  const QString program = QStandardPaths::findExecutable(tool);
  // A tool not found on PATH returns with present still false.
  if (program.isEmpty()) return run;
  run.present = true;

  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(timeoutMs_)) {
    run.errorText = process.errorString();
    return run;
  }
  if (!process.waitForFinished(timeoutMs_)) {
    // After a kill, a short wait lets the process be reaped before the QProcess is destroyed.
    process.kill();
    process.waitForFinished(1000);
    // Whole seconds by integer division: 60000 ms shows as 60 s, while 500 ms would show as 0 s.
    run.errorText = QStringLiteral("did not finish within %1 s").arg(timeoutMs_ / 1000);
    return run;
  }
  if (process.exitStatus() != QProcess::NormalExit) {
    run.errorText = QStringLiteral("ended abnormally");
    return run;
  }
  if (process.exitCode() != 0) {
    // Only the first line of the tool's stderr is kept, so the message stays one line.
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    run.errorText = QStringLiteral("exited with status %1").arg(process.exitCode());
    if (!said.isEmpty()) run.errorText += QStringLiteral(" (") + said.section(u'\n', 0, 0) + u')';
    return run;
  }
  run.ok = true;
  return run;
}

}  // namespace trinkora::registry
