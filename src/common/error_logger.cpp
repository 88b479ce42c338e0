#include "common/error_logger.h"

#include "common/end_program.h"
#include "common/number_text.h"

#include <QDir>
#include <QFile>

namespace trinkora {

using desktop::ErrorChoice;

namespace {

// Each pair: the second alphabet is an ordering of the same characters as the first, which is
// what makes the backward direction undo the forward one.
constexpr char16_t kLongA[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-|@:/";
constexpr char16_t kLongB[] =
    u"D.kX0 mN/hSYqacj,Zz3sVQ:GUuIvb2TlRCrwo5i-8fg@Ht|FJd1enp96y7BPWxMKELAO4";
constexpr char16_t kShortA[] = u"0123456789 .-+E,:|";
constexpr char16_t kShortB[] = u"98:5E1-2|+607, 43.";

const char* ChoiceWord(ErrorChoice choice) {
  switch (choice) {
    case ErrorChoice::Retry: return "Retried";
    case ErrorChoice::Skip: return "Skipped";
    case ErrorChoice::Cancel: return "Canceled";
    case ErrorChoice::Abort: return "Aborted";
  }
  return "Canceled";
}

// A log line is one line of the file whatever its parts hold.
QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" / "));
  text.replace(QLatin1Char('\r'), QLatin1String(" / "));
  text.replace(QLatin1Char('\n'), QLatin1String(" / "));
  return text;
}

}  // namespace

QString ScrambleText(const QString& text, bool forward, bool shortPair) {
  const QString a = QString::fromUtf16(shortPair ? kShortA : kLongA);
  const QString b = QString::fromUtf16(shortPair ? kShortB : kLongB);
  const QString& search = forward ? a : b;
  const QString& take = forward ? b : a;
  const qsizetype n = search.size();
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const qsizetype k = search.indexOf(out[i]);
    if (k < 0) continue;
    // Positions count from 1: character i + 1 moves by its own position.
    const qsizetype shift = (i + 1) % n;
    const qsizetype j = forward ? (k + shift) % n : (k - shift + n) % n;
    out[i] = take[j];
  }
  return out;
}

QString ErrorLogger::LogPath() const {
  return logFolder_.isEmpty() ? QString() : QDir(logFolder_).filePath(QStringLiteral("ErrLog.txt"));
}

ErrorChoice ErrorLogger::Log(const QString& description, const QString& procName,
                             std::int16_t step) {
  if (errorBoxUp_) return ErrorChoice::Cancel;
  prompts_.Beep();
  errorMessage_ = description + QStringLiteral(" at ") + StrNum(step) + QStringLiteral("\r\nin ") +
                  procName;
  errorBoxUp_ = true;
  errorChoice_ = prompts_.ErrorDialog(errorMessage_);
  errorBoxUp_ = false;

  const QString line = errorLogPrefix_ + QLatin1Char('|') + description + QStringLiteral(" @") +
                       StrNum(step) + QStringLiteral(" in ") + procName + QStringLiteral(" - ") +
                       QLatin1String(ChoiceWord(errorChoice_));
  AppendLogLine(ScrambleText(OneLine(line), true, false));
  errorLogPrefix_ = QStringLiteral("x");

  if (errorChoice_ == ErrorChoice::Abort) EndProgramNow(EXIT_FAILURE);
  return errorChoice_;
}

void ErrorLogger::AppendLogLine(const QString& line) {
  const QString path = LogPath();
  if (path.isEmpty()) return;
  QFile file(path);
  // A log that cannot be written must not turn one error into two: the dialog was shown.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(line.toUtf8() + '\n');
}

}  // namespace trinkora
