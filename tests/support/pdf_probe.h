#pragma once
// Reads a PDF back with poppler-utils (pdfinfo, pdfimages), as a check from outside our own
// PDF code: the pages, their size, and the pictures stored in them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace trinkora::testing {

inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(60000)) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

struct PdfFacts {
  int pages = 0;
  QString pageSize;  // pdfinfo's text for the first page, e.g. "612 x 792 pts (letter)"
};

inline PdfFacts ReadPdfInfo(const QString& pdf) {
  PdfFacts facts;
  const QString out = RunTool(QStringLiteral("pdfinfo"), {pdf});
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  if (pages.hasMatch()) facts.pages = pages.captured(1).toInt();
  const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)")).match(out);
  if (size.hasMatch()) facts.pageSize = size.captured(1).trimmed();
  return facts;
}

// Every page's sizes, "w x h" in points, one per page.
inline QStringList PageSizes(const QString& pdf) {
  const QString out =
      RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("999"), pdf});
  QStringList sizes;
  auto it = QRegularExpression(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+ x [\\d.]+)"))
                .globalMatch(out);
  while (it.hasNext()) sizes << it.next().captured(1);
  return sizes;
}

struct PdfPicture {
  int page = 0;
  int width = 0;
  int height = 0;
  QString encoding;  // "jpeg" for DCT data
};

// pdfimages -list: one row per picture drawn.
inline std::vector<PdfPicture> ListPictures(const QString& pdf) {
  std::vector<PdfPicture> pictures;
  const QStringList lines =
      RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList cols = lines[i].simplified().split(QLatin1Char(' '));
    if (cols.size() < 10) continue;
    pictures.push_back({cols[0].toInt(), cols[3].toInt(), cols[4].toInt(), cols[8]});
  }
  return pictures;
}

// The stored JPEG data of every picture, in page order, extracted with pdfimages -j.
inline std::vector<QByteArray> ExtractJpegs(const QString& pdf, const QString& folder) {
  QDir().mkpath(folder);
  RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, folder + "/img"});
  std::vector<QByteArray> jpegs;
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("img-*.jpg")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    QFile file(folder + "/" + name);
    if (file.open(QIODevice::ReadOnly)) jpegs.push_back(file.readAll());
  }
  return jpegs;
}

// The first page rendered by pdftoppm at dpi dots per inch (written beside prefix).
inline QImage RenderFirstPage(const QString& pdf, int dpi, const QString& prefix) {
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                                       QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-l"), QStringLiteral("1"),
                                       QStringLiteral("-png"), pdf, prefix});
  return QImage(prefix + "-1.png");
}

}  // namespace trinkora::testing
