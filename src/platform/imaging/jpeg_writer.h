#pragma once
// A JPEG writer that takes a picture's rows as they are made, so a picture too large to hold
// twice (a turned picture at the picture limits) is written from bands of it. It writes what
// KitImage::SaveFile writes for the same picture: libjpeg's defaults at the kit's quality, the
// same 96 dots per inch, so both give the same pixels once decoded.

#include <QByteArray>
#include <QImage>

#include <memory>

namespace trinkora::imaging {

class JpegRowWriter {
 public:
  // A picture of width x height pixels; raises ImagingError for a size beyond the picture
  // limits or a quality outside 1 to 100.
  JpegRowWriter(int width, int height, int quality);
  ~JpegRowWriter();
  JpegRowWriter(const JpegRowWriter&) = delete;
  JpegRowWriter& operator=(const JpegRowWriter&) = delete;

  // The next rows of the picture, top to bottom: a band as wide as the picture, any height,
  // opaque (Format_RGB32). Raises for a band of another width or past the last row.
  void WriteRows(const QImage& band);
  // The file's bytes once every row was written; raises when rows are missing.
  QByteArray Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace trinkora::imaging
