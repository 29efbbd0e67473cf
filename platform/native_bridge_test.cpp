/*
 * Checks the mailto encoding against literal links, then the share, mail and link calls of the
 * recording bridge, which starts no desktop program.
 */
#include "platform/native_bridge.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(MailtoLink, EncodesEverythingButUnreservedCharacters) {
  struct Case {
    std::string subject, body, link;
  };
  const Case cases[] = {
      {"Hi", "Code 4821", "mailto:?subject=Hi&body=Code%204821"},
      // Nothing in the text can add a header, a recipient or a second body.
      {"a&cc=x@y.z", "line\r\nBcc: x@y.z",
       "mailto:?subject=a%26cc%3Dx%40y.z&body=line%0D%0ABcc%3A%20x%40y.z"},
      {"100%?", "#1 + 2", "mailto:?subject=100%25%3F&body=%231%20%2B%202"},
      {"Ärger", "-._~", "mailto:?subject=%C3%84rger&body=-._~"},
      {"", "", "mailto:?subject=&body="},
  };
  for (const Case& c : cases) EXPECT_EQ(MailtoLink(c.subject, c.body), c.link) << c.subject;
}

TEST(NativeBridge, ShareOpensTheInstalledSheetAndTheUrlOpenerStillTakesOnlyWebLinks) {
  RecordingNativeBridge bridge;
  std::string seen;
  NativeBridge::SetShareSheet([&](const std::string& subject, const std::string&,
                                  const std::string& text) { seen = subject + "|" + text; });
  bridge.Share("Subject", "Title", "Text 4821");
  EXPECT_EQ(seen, "Subject|Text 4821");
  // The sheet is process-wide and its lambda refers to the local `seen`, so it must be removed
  // before this test ends.
  NativeBridge::SetShareSheet(nullptr);
  EXPECT_TRUE(bridge.ComposeEmail("S", "B"));
  EXPECT_FALSE(bridge.OpenURL(MailtoLink("S", "B")));
  // The share and the mail were kept and the refused mailto: link was not, which leaves two calls
  // with the mail at index 1.
  ASSERT_EQ(bridge.calls().size(), 2u);
  EXPECT_EQ(bridge.calls()[1].what, "mail");
  EXPECT_EQ(bridge.calls()[1].text, "mailto:?subject=S&body=B");
}

}  // namespace
}  // namespace platform
