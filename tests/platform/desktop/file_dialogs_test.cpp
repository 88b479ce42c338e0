/*
 * Tests the desktop file prompt and the date-time stamp. Each request names a key, and the folder
 * the prompt opens in comes from that key: the request's default first, then the folder of the
 * last file chosen under it. Cancelling returns an empty string and keeps the folder. A browse of
 * the work folder once stores nothing. The filter is turned into case-blind glob patterns.
 */
#include "platform/desktop/file_dialogs.h"
#include "scripted_prompts.h"
#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

namespace trinkora {
namespace {

TEST(FileDialogs, RemembersTheFolderPerPurpose) {
  testing::ScriptedPrompts prompts;
  const QString data = testing::TestPath("data"), work = testing::TestPath("work");
  QDir().mkpath(data);
  testing::WriteFile(data + "/LastPicImportLoc.txt", "");  // empty: default again
  FileBrowser browser(prompts, data, work);
  BrowseRequest request{false, "Add Picture", "Image Files (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png|",
                        "LastPicImportLoc", "/home/u/Desktop", ""};
  prompts.Text(QString("/media/photos/2026/tree.jpg"));
  EXPECT_EQ(browser.BrowseForFile(request), "/media/photos/2026/tree.jpg");
  EXPECT_EQ(prompts.lastFileRequest.folder, "/home/u/Desktop");
  EXPECT_EQ(prompts.lastFileRequest.filter,
            "Image Files (*.[bB][mM][pP] *.[jJ][pP][gG] *.[pP][nN][gG])");
  // The patterns match whatever the case of a name.
  const QRegularExpression jpg(QRegularExpression::wildcardToRegularExpression("*.[jJ][pP][gG]"));
  for (const char* name : {"tree.jpg", "Tree.JPG", "Photo.Jpg"}) EXPECT_TRUE(jpg.match(name).hasMatch());

  prompts.Text(std::nullopt);  // Cancel: empty result, folder kept
  EXPECT_EQ(browser.BrowseForFile(request), QString());
  prompts.Text(QString("/x/y.png"));
  browser.BrowseForFile(request);
  // The prompt opens in the folder of the last accepted file (tree.jpg), so the cancel in between
  // did not clear it.
  EXPECT_EQ(prompts.lastFileRequest.folder, "/media/photos/2026");

  // Once in the work folder, remembering nothing.
  prompts.Text(QString("/tmp/w/Picture3.png"));
  browser.BrowseForFile({false, "Pick", "Picture Files (Picture*.png)|Picture*.png|",
                         "LastPicImportLoc", "/home/u/Desktop", ""},
                        /*browseWorkFolderOnce=*/true);
  // The once flag opens the work folder whatever the key has stored.
  EXPECT_EQ(prompts.lastFileRequest.folder, work);
  prompts.Text(std::nullopt);
  browser.BrowseForFile(request);
  // "/x" comes from y.png, so Picture3.png, picked in the work-folder browse, was never stored
  // under the key.
  EXPECT_EQ(prompts.lastFileRequest.folder, "/x");
}

TEST(FileDialogs, DateTimeStamp) {
  // Every field is zero-padded to two digits: 7:09 on 5 March gives "03-05-07-09" after the year.
  EXPECT_EQ(GetDateTimeString(QDateTime(QDate(2026, 3, 5), QTime(7, 9))), "2026-03-05-07-09");
  EXPECT_EQ(GetDateTimeString(QDateTime(QDate(2026, 12, 31), QTime(23, 59))), "2026-12-31-23-59");
}

}  // namespace
}  // namespace trinkora
