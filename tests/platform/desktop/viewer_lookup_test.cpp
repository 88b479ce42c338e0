#include "platform/desktop/viewer_lookup.h"

#include "fake_desktop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace trinkora::desktop {
namespace {

TEST(ViewerLookup, AnAnswerAskedAheadServesItsTypeOnce) {
  testing::FakeShellOpener shell;
  ViewerLookup lookup(shell);
  lookup.AskAhead("application/pdf");
  lookup.AskAhead("image/jpeg");  // the PDF viewer's answer is dropped
  EXPECT_TRUE(lookup.HasDefaultApplication("image/jpeg"));
  shell.hasDefault = false;
  EXPECT_FALSE(lookup.HasDefaultApplication("image/jpeg"));  // taken once: asked again
  lookup.AskAhead("image/jpeg");
  EXPECT_FALSE(lookup.HasDefaultApplication("application/pdf"));  // another type: asked now
  EXPECT_EQ(shell.askedTypes, std::vector<QString>({"application/pdf", "image/jpeg", "image/jpeg",
                                                    "image/jpeg", "application/pdf"}));
  const auto here = std::this_thread::get_id();
  EXPECT_EQ(shell.askedOn, std::vector<std::thread::id>({shell.askedOn[0], shell.askedOn[1], here,
                                                         shell.askedOn[3], here}));
  EXPECT_NE(shell.askedOn[1], here);
  EXPECT_NE(shell.askedOn[3], here);
}

// Opening asks the desktop for the type's application and starts it only when there is one.
TEST(ViewerLookup, OpensThePathOnlyWhenTheDesktopNamesAViewer) {
  testing::FakeShellOpener shell;
  ViewerLookup lookup(shell);
  lookup.AskAhead("application/pdf");
  EXPECT_TRUE(lookup.OpenInViewer("/tmp/Ornament.pdf", "application/pdf"));
  ASSERT_EQ(shell.opened.size(), 1u);
  shell.hasDefault = false;
  EXPECT_FALSE(lookup.OpenInViewer("/tmp/Ornament.pdf", "application/pdf"));
  EXPECT_EQ(shell.opened.size(), 1u);
}

}  // namespace
}  // namespace trinkora::desktop
