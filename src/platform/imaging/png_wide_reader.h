#pragma once
// PNGs of 16 bits a channel, read by libpng. The toolkit's decoder misreads an RGB one that
// carries a transparent colour (a tRNS chunk): it adds an alpha channel twice over and the rows
// come out shifted, stripes and noise. Every 16-bit PNG (RGB, RGBA, grey, grey with alpha,
// interlaced or not) wanted whole is read here instead (reduced, region and row reads take it
// row by row, png_any_reader.h), each channel rounded to 8 bits, the transparent
// colour made transparent; gamma and colour profiles are left aside as the toolkit's decoder
// leaves them.

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace trinkora::imaging {

// Whether a file beginning with these bytes (at least 33) is a PNG of 16 bits a channel.
bool IsWidePng(const QByteArray& start);

// The PNG file in data (size bytes) as Format_RGBA8888, or Format_RGBX8888 where it has no
// transparency; a null picture where libpng finds it damaged or incomplete. An orientation
// chunk is ignored, as the toolkit's decoder ignores it.
QImage ReadWidePng(const uchar* data, std::int64_t size);

}  // namespace trinkora::imaging
