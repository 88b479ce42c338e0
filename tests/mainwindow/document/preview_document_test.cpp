// What a document load restores in, and a save reads of, the real 3D preview.

#include "../../preview/preview_fakes.h"
#include "common/colors.h"
#include "preview/ornament_preview_services.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace trinkora {
namespace {

using testing::TestPath;

TEST(PreviewForDocuments, FaceTexturesTexCoordsAndTheModelSnapshot) {
  testing::PreviewRig rig;
  ASSERT_TRUE(rig.Start());
  OrnamentPreviewServices services(rig.preview, [] {
    return OrnamentPreviewServices::WindowFacts{false, 0x00C0FFEE};
  });

  const QString folder = TestPath("Instance1");
  QDir().mkpath(folder);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + "/Texture1.jpg", "JPEG"));
  // Twenty-four face entries, one per face, with 0 as the unset value; faces 0 and 1 both name
  // slice 1, so they should share one texture loaded from Texture1.jpg, and face 2 names slice 2,
  // whose file is absent, so its texture stays null.
  std::vector<std::int16_t> faces(24, 0);
  faces[0] = faces[1] = 1;
  faces[2] = 2;  // no Texture2.jpg
  services.SetFaceTextures(faces, folder);
  EXPECT_EQ(services.FaceSlices(), faces);
  ASSERT_NE(rig.preview.FaceTexture[0], nullptr);
  EXPECT_EQ(rig.preview.FaceTexture[1], rig.preview.FaceTexture[0]);  // one file, one texture
  EXPECT_EQ(rig.preview.FaceTexture[2], nullptr);
  EXPECT_EQ(rig.preview.FaceTexture[3], nullptr);

  std::vector<float> pairs = services.TexCoords();
  // The 192 floats read as u,v pairs for 96 vertices, so 2 * 95 + 1 is the v of the last vertex.
  ASSERT_EQ(pairs.size(), 192u);
  const auto positions = rig.preview.ModelMesh->GetVertices();
  pairs[2 * 5] = 0.125f;
  pairs[2 * 95 + 1] = 0.875f;
  services.SetTexCoords(pairs);
  EXPECT_EQ(services.TexCoords(), pairs);
  const auto after = rig.preview.ModelMesh->GetVertices();
  // Setting texture coordinates must leave the mesh's vertex positions alone; only x is compared.
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].x, positions[i].x);

  services.SetModelBackColor(0x00123456);
  ASSERT_TRUE(services.SaveModelSnapshot(folder + "/BackBuf.bmp"));
  EXPECT_FALSE(QImage(folder + "/BackBuf.bmp", "BMP").isNull());
  // After the snapshot, the background is the view colour from the facts callback with red and
  // blue swapped, not the colour set just before saving.
  EXPECT_EQ(services.ModelBackColor(), SwapRedBlue(0x00C0FFEE));  // the view's own colour again
}

}  // namespace
}  // namespace trinkora
