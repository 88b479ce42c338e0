// The length parser: the table of accepted and refused entries with their messages.
#include "carried/measure_parse.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

namespace trinkora::carried {
namespace {

constexpr float kUnset = -999.0f;

struct Case {
  const char* entry;
  std::int16_t metricDefault;
  const char* message;  // empty: accepted
  float inches;
  float centimetres;
};

class CheckMeasureTable : public ::testing::TestWithParam<Case> {};

TEST_P(CheckMeasureTable, ReadsOrRefusesWithItsMessage) {
  const Case& c = GetParam();
  QString message = QStringLiteral("stale");
  float inches = kUnset, centimetres = kUnset;
  CheckMeasure(QString::fromLatin1(c.entry), c.metricDefault, QString(), message, inches,
               centimetres);
  EXPECT_EQ(message, QString::fromLatin1(c.message));
  if (*c.message) {
    EXPECT_EQ(inches, kUnset);
    EXPECT_EQ(centimetres, kUnset);
  } else {
    EXPECT_FLOAT_EQ(inches, c.inches);
    EXPECT_FLOAT_EQ(centimetres, c.centimetres);
  }
}

constexpr float kCm = 1 / 0.393701f;

INSTANTIATE_TEST_SUITE_P(
    Entries, CheckMeasureTable,
    ::testing::Values(
        Case{"6'3\"", 0, "", 75, 75 * kCm},
        Case{"6' 3 1/2\"", 0, "", 75.5, 75.5 * kCm},
        Case{"6'3", 0, "", 75, 75 * kCm},
        Case{"5 3/4", 0, "", 5.75, 5.75 * kCm},
        Case{"2M50C", 0, "", 250 * 0.393701f, 250},
        Case{"2m50c", 0, "", 250 * 0.393701f, 250},
        Case{"250", 1, "", 250 * 0.393701f, 250},
        Case{"250", 0, "", 250, 250 * kCm},
        Case{"6'", 1, "", 72, 72 * kCm},  // a feet mark overrides the metric default
        Case{"-6'", 0, "", -72, -72 * kCm},
        Case{"4/4", 0, "", 1, kCm},
        Case{".5", 0, "", 0.5, 0.5 * kCm},
        Case{"6'3.5\"", 0, "", 75.5, 75.5 * kCm},
        Case{"5.5'", 0, "", 66, 66 * kCm},
        Case{"  12  ", 0, "", 12, 12 * kCm},
        Case{"3\r45", 0, "", 3, 3 * kCm},  // a carriage return ends the entry
        Case{"5\b6", 0, "", 5, 5 * kCm},   // a backspace drops the entry's last character
        Case{"56\b", 0, "", 56, 56 * kCm},
        Case{"3/0", 0, "no denominator\r3/0", 0, 0},
        Case{"3/", 0, "no denominator\r3/", 0, 0},
        Case{"5/3", 0, "numer>denom\r5/3", 0, 0},
        Case{"/4", 0, "missing data\r/4", 0, 0},
        Case{"6'6'", 0, "already have feet\r6'6'", 0, 0},
        Case{"3\"'", 0, "inches before feet\r3\"'", 0, 0},
        Case{"3\"4\"", 0, "unexpected data\r3\"4\"", 0, 0},
        Case{"3\"2", 0, "unexpected data\r3\"2", 0, 0},
        Case{"5 3", 0, "unexpected data\r5 3", 0, 0},
        Case{"5. 5", 0, "unexpected data\r5. 5", 0, 0},
        Case{"5.5'3", 0, "unexpected data\r5.5'3", 0, 0},
        Case{"5X", 0, "unknown data\r5X", 0, 0},
        Case{"5X77", 0, "unknown data\r5X7", 0, 0},  // up to one past the failing character
        Case{"6-", 0, "unknown data\r6-", 0, 0},
        Case{"3\"C", 0, "unknown data\r3\"C", 0, 0},  // "C" makes it metric, so the mark is unknown
        Case{"2m2m", 0, "already have feet\r2M2M", 0, 0},
        Case{"", 0, "\r", 0, 0},
        Case{"   ", 0, "\r", 0, 0},
        Case{"-", 0, "\r", 0, 0},
        Case{"'", 0, "\r", 0, 0}));

TEST(CheckMeasure, ANumberTooLongForAFloatIsRefused) {
  QString message;
  float inches = kUnset, centimetres = kUnset;
  CheckMeasure(QString(60, QLatin1Char('9')), 0, QString(), message, inches, centimetres);
  EXPECT_TRUE(message.startsWith("unexpected data\r999")) << message.toStdString();
  EXPECT_EQ(inches, kUnset);
}

// A number that fits a float may still make a length that does not: a unit mark multiplies it,
// and inches become more centimetres. Such a length is refused at the point where it outgrows
// the float (a mark, or the end), never handed back as an infinity.
TEST(CheckMeasure, ALengthPastTheFloatRangeIsRefused) {
  const QString nines(38, QLatin1Char('9'));  // 1e38: a float still holds it
  const QString twos = QStringLiteral("2") + QString(38, QLatin1Char('0'));  // 2e38 inches
  const QStringList refused = {nines + "M",  nines + "m", "-" + nines + "M", nines + "'",
                               "1'" + twos + "\"", twos, "-" + twos,      twos + "\""};
  for (const QString& entry : refused) {
    QString message;
    float inches = kUnset, centimetres = kUnset;
    CheckMeasure(entry, 0, QString(), message, inches, centimetres);
    EXPECT_EQ(message, "unexpected data\r" + entry.toUpper()) << entry.toStdString();
    EXPECT_EQ(inches, kUnset) << entry.toStdString();
    EXPECT_EQ(centimetres, kUnset) << entry.toStdString();
  }
  // Near the edge but inside: accepted with finite results.
  for (const QString& entry : QStringList{nines, nines + "C", "3'" + nines}) {
    QString message;
    float inches = kUnset, centimetres = kUnset;
    CheckMeasure(entry, 0, QString(), message, inches, centimetres);
    EXPECT_EQ(message, "") << entry.toStdString();
    EXPECT_TRUE(std::isfinite(inches) && std::isfinite(centimetres)) << entry.toStdString();
    EXPECT_GT(inches, 1e37f) << entry.toStdString();
  }
}

TEST(CheckMeasure, AnExtraKeyIsHandedBackAndLeavesTheResults) {
  QString message;
  float inches = kUnset, centimetres = kUnset;
  CheckMeasure(QStringLiteral("12Q"), 0, QStringLiteral("Q"), message, inches, centimetres);
  EXPECT_EQ(message, "Q");
  EXPECT_EQ(inches, kUnset);
  CheckMeasure(QStringLiteral("12"), 0, QStringLiteral("Q"), message, inches, centimetres);
  EXPECT_EQ(message, "");
  EXPECT_EQ(inches, 12);
}

}  // namespace
}  // namespace trinkora::carried
