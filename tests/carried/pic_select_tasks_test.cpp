// The picture browser's one-shot tasks on generated pictures.
#include "carried/pic_select_tasks.h"

#include "fake_desktop.h"
#include "platform/imaging/kit_image.h"
#include "platform/imaging/picture_decoder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace trinkora::carried {
namespace {

using imaging::KitImage;

// A picture whose left third is red, middle third green and right third blue, with a black
// top row band, so crops can be told apart by their colours.
QImage Bands(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(0, 0, w / 3, h, Qt::red);
  // The middle band takes the columns the outer two leave, so every column is painted when w is
  // not a multiple of three: w = 100 gives bands of 33, 34 and 33.
  p.fillRect(w / 3, 0, w - 2 * (w / 3), h, Qt::green);
  p.fillRect(w - w / 3, 0, w / 3, h, Qt::blue);
  return image;
}

// Each test gets a fresh temporary folder, task variables, folder set and fake clipboard.
class PicSelectTasksTest : public ::testing::Test {
 protected:
  // A failed save is recorded, but the path is still returned, so the test goes on and fails
  // later.
  QString Make(const QString& name, const QImage& image, const char* format = "PNG") {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  QTemporaryDir dir;
  PicSelectVars vars;
  CarriedFolders folders;
  testing::FakeClipboard clipboard;
};

// Mode 1 reads PicSelectPath and writes the file named in PicSelectFolder; each side is cut down
// to a multiple of four, 1023 to 1020 and 767 to 764, and an empty return means success.
TEST_F(PicSelectTasksTest, Task1SavesABmpWithSidesInMultiplesOfFour) {
  vars.PicSelectMode = 1;
  vars.PicSelectPath = Make("in.png", Bands(1023, 767));
  vars.PicSelectFolder = dir.filePath("out.bmp");
  EXPECT_EQ(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  const imaging::PictureInfo info = KitImage::FileInfo(vars.PicSelectFolder);
  EXPECT_EQ(info.format, "bmp");
  EXPECT_EQ(info.width, 1020);
  EXPECT_EQ(info.height, 764);
}

// A width of 3 cuts down to 0, so the task returns error text; a missing source does too, and
// neither run leaves an output file.
TEST_F(PicSelectTasksTest, Task1RefusesAPictureTooSmallToRoundAndAMissingOne) {
  vars.PicSelectMode = 1;
  vars.PicSelectPath = Make("tiny.png", Bands(3, 40));
  vars.PicSelectFolder = dir.filePath("out.bmp");
  EXPECT_NE(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  vars.PicSelectPath = dir.filePath("missing.png");
  EXPECT_NE(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  EXPECT_FALSE(QFile::exists(vars.PicSelectFolder));
}

TEST_F(PicSelectTasksTest, Task2SavesAJpegOrFillsTheClipboard) {
  // Mode 2 takes its source from DialogParam and its target from PicSelectPath, the reverse of
  // mode 1.
  vars.PicSelectMode = 2;
  vars.DialogParam = Make("in.png", Bands(90, 60));
  vars.PicSelectPath = dir.filePath("out.jpg");
  EXPECT_EQ(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  EXPECT_EQ(KitImage::FileInfo(vars.PicSelectPath).format, "jpeg");
  // Writing a file leaves the clipboard untouched.
  EXPECT_TRUE(clipboard.Image().isNull());

  // The kToClipboard target puts the picture on the clipboard at full size and makes no file of
  // that name.
  vars.PicSelectPath = kToClipboard;
  EXPECT_EQ(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  EXPECT_EQ(clipboard.Image().size(), QSize(90, 60));
  EXPECT_FALSE(QFile::exists(dir.filePath(kToClipboard)));
}

TEST_F(PicSelectTasksTest, Task3CropTable) {
  // The side is the shorter edge; a wide picture loses equal parts left and right, with the
  // half-way leftovers 50.5 and 51.5 coming out as 50 and 52, while a tall one keeps its top
  // square.
  const struct {
    int w, h, left, top, side;
  } cases[] = {{300, 200, 50, 0, 200}, {200, 300, 0, 0, 200}, {301, 200, 50, 0, 200},
               {303, 200, 52, 0, 200}, {50, 50, 0, 0, 50}};
  for (const auto& c : cases) {
    const SquareCrop crop = TaskSquareCrop(c.w, c.h);
    EXPECT_EQ(crop.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(crop.top, c.top) << c.w << "x" << c.h;
    EXPECT_EQ(crop.side, c.side) << c.w << "x" << c.h;
  }
}

// The 100-pixel square starting at column 100 is the green band; the colour checks leave room for
// JPEG loss.
TEST_F(PicSelectTasksTest, Task3SavesTheCentredSquareAs94x94Jpeg) {
  vars.PicSelectMode = 3;
  vars.DialogParam = Make("wide.png", Bands(300, 100));  // the square is the green band
  vars.PicSelectTarget = dir.filePath("thumb.jpg");
  EXPECT_EQ(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  const QImage out = imaging::DecodePictureFile(vars.PicSelectTarget);
  ASSERT_EQ(out.size(), QSize(94, 94));
  const QColor centre = out.pixelColor(47, 47);
  EXPECT_GT(centre.green(), 200);
  EXPECT_LT(centre.red(), 60);
}

TEST_F(PicSelectTasksTest, Task3FindsAMissingSourceInTheArtFoldersOrWritesNothing) {
  QDir(dir.path()).mkpath("art/House");
  folders.ArtFolder = dir.filePath("art");
  Make("art/House/Tall.png", Bands(100, 300));
  vars.PicSelectMode = 3;
  // The source does not exist, so its bare name is looked up in the art folders, ignoring case,
  // and found as art/House/Tall.png.
  vars.DialogParam = "C:\\old\\TALL.PNG";
  vars.PicSelectTarget = dir.filePath("thumb.jpg");
  EXPECT_EQ(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  EXPECT_EQ(KitImage::FileInfo(vars.PicSelectTarget).width, 94);

  // When the name is found nowhere, the task returns error text and writes no output file.
  vars.DialogParam = "nowhere.png";
  vars.PicSelectTarget = dir.filePath("none.jpg");
  EXPECT_NE(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  EXPECT_FALSE(QFile::exists(vars.PicSelectTarget));
}

// A missing picture is looked for by its bare name in the current folder before the art
// folders, and a relative name is read in the current folder.
TEST_F(PicSelectTasksTest, Task3TriesTheCurrentFolderFirst) {
  QDir(dir.path()).mkpath("art/House");
  QDir(dir.path()).mkpath("here");
  folders.ArtFolder = dir.filePath("art");
  QImage red(60, 60, QImage::Format_RGB32), blue(60, 60, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  Make("art/House/Brick.png", blue);
  Make("here/brick.png", red);
  vars.PicSelectMode = 3;
  vars.PicSelectTarget = dir.filePath("thumb.jpg");
  // A full path, a relative name and an upper-case bare name all read the red picture in the
  // current folder; the bare name matches brick.png regardless of case.
  for (const char* name : {"C:\\old\\BRICK.PNG", "brick.png", "BRICK.PNG"}) {
    SCOPED_TRACE(name);
    vars.DialogParam = QLatin1String(name);
    ASSERT_EQ(RunPicSelectTask(vars, folders, clipboard, dir.filePath("here")), "");
    const QColor centre = imaging::DecodePictureFile(vars.PicSelectTarget).pixelColor(47, 47);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 60);
    // Removing the output stops the next round from passing on a stale file.
    QFile::remove(vars.PicSelectTarget);
  }
  // With no current folder only the art folders are searched.
  vars.DialogParam = "C:\\old\\BRICK.PNG";
  ASSERT_EQ(RunPicSelectTask(vars, folders, clipboard, QString()), "");
  EXPECT_GT(imaging::DecodePictureFile(vars.PicSelectTarget).pixelColor(47, 47).blue(), 200);
}

TEST_F(PicSelectTasksTest, ScaledDecodingReachesTheWantedSizeAndRefusesDamage) {
  const QString jpeg = Make("big.jpg", Bands(1600, 1200), "JPEG");
  const QImage small =
      imaging::DecodePictureFileScaled(jpeg, [](QSize full) { return full / 20; });
  EXPECT_EQ(small.size(), QSize(80, 60));
  EXPECT_EQ(small.format(), QImage::Format_RGB32);

  QFile whole(jpeg);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QFile cut(dir.filePath("cut.jpg"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // Only the first half of the bytes is kept, so the JPEG is damaged and decoding it must throw
  // ImagingError.
  cut.write(bytes.left(bytes.size() / 2));
  cut.close();
  EXPECT_THROW(imaging::DecodePictureFileScaled(cut.fileName(), [](QSize s) { return s / 20; }),
               imaging::ImagingError);
  // An empty wanted size is refused with the same error.
  EXPECT_THROW(imaging::DecodePictureFileScaled(jpeg, [](QSize) { return QSize(); }),
               imaging::ImagingError);
}

}  // namespace
}  // namespace trinkora::carried
