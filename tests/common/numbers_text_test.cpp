/*
 * Tests the number and text helpers behind the program's text and fixed-length files: rounding
 * halves to even with checked integer conversions, StrNum and PrintNum formatting, field splitting
 * and FieldReader parsing, Windows-1252 conversion with nearest-letter substitution, and the FF
 * column formatter. Writing and reading are checked against each other so that what is written
 * reads back.
 */
#include "common/column_text.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "common/text_fields.h"
#include "common/win1252.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trinkora {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case { double in, out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, -0}, {-1.5, -2}, {-2.5, -2},
      {742.5, 742}, {743.5, 744}, {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {1e15 + 0.5, 1e15}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(RoundHalfEven, CheckedConversionsRefuseWhatDoesNotFit) {
  // The checked ToInt16 and ToInt32 give an empty result when the rounded value lies outside the
  // type or the input is NaN.
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(-32768.5), -32768);  // halves to even stays in range
  EXPECT_FALSE(ToInt16(32767.5));        // rounds to 32768
  EXPECT_FALSE(ToInt16(std::nan("")));
  EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
  EXPECT_FALSE(ToInt32(2147483648.0));
  // RoundToInt clamps instead of refusing: a huge value gives the int32 maximum and NaN gives 0.
  EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

TEST(StrNum, WritesNumbersTheWayTheTextFilesHoldThem) {
  // Non-negative numbers get a leading blank where the sign would go, and the zero before the
  // point is dropped, so 0.5f is " .5".
  EXPECT_EQ(StrNum(std::int16_t{0}), " 0");
  EXPECT_EQ(StrNum(std::int16_t{1000}), " 1000");
  EXPECT_EQ(StrNum(std::int32_t{-5}), "-5");
  EXPECT_EQ(StrNum(0.5f), " .5");
  EXPECT_EQ(StrNum(-0.25f), "-.25");
  EXPECT_EQ(StrNum(0.1f), " .1");          // 7 significant digits hide the float's tail
  EXPECT_EQ(StrNum(1.0f / 3.0f), " .3333333");
  EXPECT_EQ(StrNum(1234567.0f), " 1234567");
  // Floats keep at most 7 significant digits; a larger whole number switches to the E+07 form with
  // the mantissa rounded to 7 digits, and so does a small value such as 1e-5.
  EXPECT_EQ(StrNum(12345678.0f), " 1.234568E+07");
  EXPECT_EQ(StrNum(0.00001f), " 1E-05");
  // Negative zero is written as plain zero with the sign blank.
  EXPECT_EQ(StrNum(-0.0f), " 0");
  // Doubles get 15 significant digits, here fifteen threes.
  EXPECT_EQ(StrNum(1.0 / 3.0), " .333333333333333");
  // PrintNum adds one trailing blank, so two numbers in a row are parted by that blank and the
  // next number's sign blank.
  EXPECT_EQ(PrintNum(std::int32_t{1200}) + PrintNum(std::int32_t{900}), " 1200  900 ");
}

TEST(StrNum, PointStaysAPointInAnyLocale) {
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // Under a locale with a decimal comma the output still uses a point.
  EXPECT_EQ(StrNum(2.5f), " 2.5");
  if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(TextFields, SplitsOnBlanksCommasAndLineEnds) {
  // Blanks, commas, CR and LF all separate fields, and a run of them makes no empty field.
  EXPECT_EQ(SplitFields(" 1200  900 ,12000\r\n 9000 \n"),
            (QStringList{"1200", "900", "12000", "9000"}));
  // Double quotes group a field that holds blanks or commas; an unclosed quote runs to the end.
  EXPECT_EQ(SplitFields("\"My Tree, 2\",5"), (QStringList{"My Tree, 2", "5"}));
  EXPECT_EQ(SplitFields("\"unclosed"), QStringList{"unclosed"});
  EXPECT_TRUE(SplitFields(" ,\r\n").isEmpty());
  // SplitLines takes CRLF and LF alike, drops the empty piece after a final line end, and keeps
  // empty lines in the middle.
  EXPECT_EQ(SplitLines("a\r\nb\nc\r\n"), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\n\nb"), (QStringList{"a", "", "b"}));
}

TEST(TextFields, ReadsBackWhatStrNumWrote) {
  // The values include the E forms and a tiny negative float; each is written with PrintNum and
  // read back within one millionth of itself, so zero must come back exactly.
  const float values[] = {0.f, 0.5f, -0.25f, 1.0f / 3.0f, 12345678.0f, 0.00001f, -1e-20f};
  QString text;
  for (float v : values) text += PrintNum(v);
  FieldReader reader(text);
  for (float v : values) {
    auto read = reader.Float();
    ASSERT_TRUE(read);
    EXPECT_NEAR(*read, v, std::fabs(v) * 1e-6f);
  }
  EXPECT_TRUE(reader.AtEnd());
}

TEST(TextFields, DamagedValuesAreRefusedNotGuessed) {
  // Each read uses up one field whether it succeeds or fails, so a refused field does not stall
  // the reader and the results line up with the fields in order.
  FieldReader reader("12.5 abc 40000 1e39 nan +3 .5 -");
  EXPECT_EQ(reader.Int16(), 12);          // halves to even
  EXPECT_FALSE(reader.Int16());           // not a number
  EXPECT_FALSE(reader.Int16());           // does not fit 16 bits
  EXPECT_FALSE(reader.Float());           // beyond float range
  EXPECT_FALSE(reader.Number());          // NaN is not a value
  // A leading plus sign is accepted, and a lone minus is refused.
  EXPECT_EQ(reader.Int32(), 3);
  EXPECT_EQ(reader.Float(), 0.5f);
  EXPECT_FALSE(reader.Number());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Int16());           // past the end
}

TEST(Win1252, MapsTheCodePageBothWays) {
  const QString text = QString::fromUtf8("Caf\u00e9 \u20ac5 \u201cquoted\u201d \u2014 \u0152");
  // The euro sign, curly quotes, em dash and Œ take the code page's bytes from 0x80 to 0x9F; a CJK
  // character and an emoji each become one question mark.
  const QByteArray bytes = ToWin1252(text);
  EXPECT_EQ(bytes, QByteArray("Caf\xe9 \x80" "5 \x93quoted\x94 \x97 \x8c"));
  EXPECT_EQ(FromWin1252(bytes), text);
  EXPECT_EQ(ToWin1252(QString::fromUtf8("\u4e2d\U0001F600")), QByteArray("??"));
  // Bytes the code page leaves undefined survive a round trip.
  EXPECT_EQ(ToWin1252(FromWin1252(QByteArray("\x81\x8d\x8f\x90\x9d"))),
            QByteArray("\x81\x8d\x8f\x90\x9d"));
}

// Text as some systems give it, a base letter followed by combining marks, is the composed
// letter the code page holds; a combination it does not hold is named as the one letter.
TEST(Win1252, DecomposedLettersAreTheComposedOnes) {
  const QString ete = QString::fromUtf8("e\u0301te\u0301 E\u0300");  // été È, decomposed
  // Combining marks are composed before checking, so e with a combining acute is é and nothing is
  // missing; the five composed characters are padded to six bytes.
  EXPECT_TRUE(Win1252Missing(ete).isEmpty());
  EXPECT_EQ(ToWin1252(ete), QByteArray("\xe9t\xe9 \xc8"));
  EXPECT_EQ(ToNearestWin1252(ete), QString::fromUtf8("\u00e9t\u00e9 \u00c8"));
  EXPECT_EQ(ToFixedWin1252(ete, 6), QByteArray("\xe9t\xe9 \xc8 "));
  const QString lodz = QString::fromUtf8("Lo\u0301dz\u0301");  // Lódź, decomposed
  // ó composes and is kept, but ź is not in the code page; it is named as the composed letter, and
  // the nearest text drops its accent.
  EXPECT_EQ(Win1252Missing(lodz), QStringList{QString::fromUtf8("\u017a")});
  EXPECT_EQ(ToNearestWin1252(lodz), QString::fromUtf8("L\u00f3dz"));
}

TEST(Win1252, FixedLengthStringsArePaddedAndCut) {
  // Fixed fields are padded with blanks or cut to the length; reading back strips trailing blanks
  // and NULs but keeps leading blanks.
  EXPECT_EQ(ToFixedWin1252("Tree", 8), QByteArray("Tree    "));
  EXPECT_EQ(ToFixedWin1252("Christmas Tree", 9), QByteArray("Christmas"));
  EXPECT_EQ(FromFixedWin1252(QByteArray("Tree    ")), "Tree");
  EXPECT_EQ(FromFixedWin1252(QByteArray("Tree\0\0\0", 7)), "Tree");
  EXPECT_EQ(FromFixedWin1252(QByteArray("  lead ")), "  lead");
}

// What the code page cannot hold is named, each character once, and has a nearest text that
// it holds: letters without accents, stroked letters plain, the rest left out with the blank
// beside it.
TEST(Win1252, NamesWhatItCannotHoldAndOffersTheNearestText) {
  const QString issue = QString::fromUtf8("Zo\u00eb's Caf\u00e9 \u2014 \u0141\u00f3d\u017a \u65e5\u672c \U0001F384");
  EXPECT_EQ(Win1252Missing(issue),
            QStringList({QString::fromUtf8("\u0141"), QString::fromUtf8("\u017a"),
                         QString::fromUtf8("\u65e5"), QString::fromUtf8("\u672c"),
                         QString::fromUtf8("\U0001F384")}));
  // Characters the code page holds, including ?, œ and the euro, are not reported missing.
  EXPECT_TRUE(Win1252Missing(QString::fromUtf8("Zo\u00eb \u2014 \u20ac ? \u0153")).isEmpty());
  // A character that appears twice is named once.
  EXPECT_EQ(Win1252Missing(QString::fromUtf8("\u017a\u017a")).size(), 1);

  // Stroked and accented letters lose their marks, the fi ligature becomes two letters, the
  // full-width A becomes A, and characters with no near letter become empty.
  struct Case { const char* in; const char* out; } cases[] = {
      {"\u0141", "L"},
      {"\u017a", "z"},
      {"\u0151", "o"},
      {"\u0111", "d"},
      {"\ufb01", "fi"},
      {"\uff21", "A"},
      {"\u65e5", ""},
      {"\U0001F384", ""},
  };
  for (const Case& c : cases) {
    const QString in = QString::fromUtf8(c.in);
    // Each input must be one code point, so the emoji is checked whole and not as two surrogates.
    ASSERT_EQ(in.toUcs4().size(), 1) << c.in;
    EXPECT_EQ(NearestWin1252(in.toUcs4()[0]), QString::fromUtf8(c.out)) << c.in;
  }

  // When a dropped character would leave two blanks together, or a blank at either end, one blank
  // goes with it: "A 日 B" gives "A B" and "日本 Tree" gives "Tree". Blanks the input already had are
  // kept.
  struct Whole { const char* in; const char* out; } wholes[] = {
      {"Zo\u00eb's Caf\u00e9 \u2014 \u0141\u00f3d\u017a \u65e5\u672c \U0001F384",
       "Zo\u00eb's Caf\u00e9 \u2014 L\u00f3dz"},
      {"\u65e5\u672c Tree", "Tree"},
      {"A \u65e5 B", "A B"},
      {"A\u65e5B", "AB"},
      {"  kept  ", "  kept  "},
      {"", ""},
  };
  for (const Whole& w : wholes) {
    const QString nearest = ToNearestWin1252(QString::fromUtf8(w.in));
    EXPECT_EQ(nearest, QString::fromUtf8(w.out)) << w.in;
    // Each result needs nothing further and survives a round trip through bytes unchanged.
    EXPECT_TRUE(Win1252Missing(nearest).isEmpty()) << w.in;
    EXPECT_EQ(FromWin1252(ToWin1252(nearest)), nearest) << w.in;
  }
}

TEST(FF, RightJustifiesInAColumnAndKeepsTheLastCharactersOfALongText) {
  // The width counts characters: shorter text is padded on the left, longer text keeps its last
  // characters, and a width of zero or less gives an empty string.
  struct Case { int width; const char* text; const char* out; } cases[] = {
      {3, "7", "  7"},    {3, "1234", "234"},  {3, "", "   "},    {8, "True", "    True"},
      {0, "x", ""},       {-2, "x", ""},       {5, "-1", "   -1"},
      // Beyond the twenty blanks the column is as wide as the blanks and the text.
      {30, "ab", "                    ab"}};
  for (const auto& c : cases) EXPECT_EQ(FF(c.width, c.text), QString(c.out)) << c.width << c.text;
}

}  // namespace
}  // namespace trinkora
