// JPEGs encoded in bands on several threads and joined decode to the very pixels of the
// picture encoded in one stream; bands that do not fit together are not joined.

#include "grainy_picture.h"
#include "platform/imaging/imaging_error.h"
#include "platform/imaging/jpeg_bands.h"
#include "platform/imaging/jpeg_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace trinkora::imaging {
namespace {

QImage Decoded(const QByteArray& jpeg) { return QImage::fromData(jpeg, "JPEG"); }

QByteArray OneStream(const QImage& picture, int quality) {
  JpegRowWriter writer(picture.width(), picture.height(), quality);
  writer.WriteRows(picture);
  return writer.Finish();
}

// The rows handed on in bands of JpegBandRows rows, as views of the picture.
std::function<void(const JpegBandSink&)> InBands(const QImage& picture) {
  return [&picture](const JpegBandSink& sink) {
    const int rows = JpegBandRows(picture.width());
    for (int top = 0; top < picture.height(); top += rows)
      sink(QImage(picture.constScanLine(top), picture.width(),
                  std::min(rows, picture.height() - top), picture.bytesPerLine(),
                  QImage::Format_RGB32));
  };
}

// Heights of one band, of a few rows past a band, of whole bands, not a multiple of 16.
TEST(JpegBands, EncodedAsRowsComeDecodesToThePixelsOfOneStream) {
  const struct {
    int width, height, quality;
  } cases[] = {{333, 131, 90}, {517, 257, 90}, {640, 1024, 75}, {1001, 1999, 90}, {17, 4099, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << 'x' << c.height);
    const QImage picture = testing::GrainyPicture(c.width, c.height, c.height);
    const QByteArray stream = OneStream(picture, c.quality);
    const QByteArray banded = EncodeJpegAsRowsCome(picture.size(), c.quality, InBands(picture));
    const bool oneBand = c.height <= JpegBandRows(c.width);
    EXPECT_EQ(banded == stream, oneBand);
    ASSERT_EQ(Decoded(banded).size(), picture.size());
    EXPECT_EQ(Decoded(banded), Decoded(stream));
  }
}

// The restart interval holds at most 65535 blocks of 16 x 16: a wide picture's bands are lower.
TEST(JpegBands, BandsOfAWidePictureKeepTheRestartIntervalInItsField) {
  EXPECT_EQ(JpegBandRows(8000), 256);
  EXPECT_EQ(JpegBandRows(32767), 256);  // 2048 blocks a row: 16 block rows are 32768
  const int wide = 16 * 8000;           // beyond the picture limits, but the field decides
  EXPECT_EQ(JpegBandRows(wide), 16 * 8);
}

// A failure while the rows are made is raised once the bands under way are done; bands that
// do not fit the picture, or too few of them, are refused.
TEST(JpegBands, FailuresAndWrongBandsAreRaised) {
  const QImage picture = testing::GrainyPicture(300, 900, 1);
  const auto bands = InBands(picture);
  EXPECT_THROW(EncodeJpegAsRowsCome(picture.size(), 90,
                                    [&](const JpegBandSink& sink) {
                                      sink(picture.copy(0, 0, 300, 256));
                                      throw std::runtime_error("the reader gave up");
                                    }),
               std::runtime_error);
  EXPECT_THROW(EncodeJpegAsRowsCome(picture.size(), 90,
                                    [&](const JpegBandSink& sink) { sink(picture.copy(0, 0, 300, 100)); }),
               ImagingError);
  EXPECT_THROW(EncodeJpegAsRowsCome(picture.size(), 90,
                                    [&](const JpegBandSink& sink) { sink(picture.copy(0, 0, 300, 256)); }),
               ImagingError);
  EXPECT_THROW(EncodeJpegAsRowsCome(QSize(300, 1000), 90, bands), ImagingError);
  EXPECT_THROW(EncodeJpegAsRowsCome(picture.size(), 0, bands), ImagingError);
}

QByteArray Jpeg(const QImage& picture, int quality) { return EncodeJpeg(picture, quality); }

// Bands that do not fit together are not joined.
TEST(JpegBands, BandsOfOtherSettingsOrRowsAreNotJoined) {
  const QImage picture = testing::GrainyPicture(200, 96, 3);
  const QByteArray top = Jpeg(picture.copy(0, 0, 200, 64), 90);
  const QByteArray bottom = Jpeg(picture.copy(0, 64, 200, 32), 90);
  const QByteArray joined = JoinJpegBands({top, bottom}, 64, 96);
  EXPECT_EQ(Decoded(joined), Decoded(Jpeg(picture, 90)));
  std::vector<QByteArray> owned{top, bottom};
  EXPECT_EQ(JoinJpegBands(std::move(owned), 64, 96), joined);
  EXPECT_EQ(EncodeJpegRows(picture, 64, 32, 90), bottom);
  EXPECT_TRUE(JoinJpegBands({top, Jpeg(picture.copy(0, 64, 200, 32), 50)}, 64, 96).isEmpty());
  const QByteArray odd = Jpeg(picture.copy(0, 0, 200, 60), 90);
  EXPECT_TRUE(JoinJpegBands({odd, Jpeg(picture.copy(0, 60, 200, 36), 90)}, 60, 96).isEmpty());
  EXPECT_TRUE(JoinJpegBands({top, QByteArray("not a picture")}, 64, 96).isEmpty());
}

}  // namespace
}  // namespace trinkora::imaging
