/*
 * Runs the parser on a single title, on a list of titles and on a set of bad documents, and the
 * file loader on a path that does not exist. For the bad documents it checks that the reason names
 * the faulty part, as that text is what helps someone mend the file.
 */
#include "server/backend/title_config.h"

#include <gtest/gtest.h>

namespace server::backend {
namespace {

TEST(TitleConfig, ReadsTitlesAndRefusesBadFilesWithAReason) {
  std::string error;
  // Mixes the accepted forms: title data as an object and as text, and timestamps as ISO text and
  // as a number. initialCoins is left out, so the 1000 passed in must appear.
  auto one = ParseTitleConfig(
      R"({"titleId":"T","titleData":{"adconfig":{"showbanner":"false"},"usevivoxchat":"true"},
          "news":[{"newsId":"n1","timestamp":"2025-01-06T10:00:00Z","title":"Hi","body":7},
                  {"newsId":"n2","timestamp":1000}]})",
      1000, &error);
  ASSERT_TRUE(one) << error;
  ASSERT_EQ(one->size(), 1u);
  const TitleConfig& t = one->front();
  EXPECT_EQ(t.title.initialCoins, 1000);
  EXPECT_EQ(t.data.at("adconfig"), R"({"showbanner":"false"})");  // kept as JSON text
  EXPECT_EQ(t.data.at("usevivoxchat"), "true");
  ASSERT_EQ(t.news.size(), 2u);
  EXPECT_EQ(t.news[0].title, "Hi");
  EXPECT_EQ(t.news[0].body, "");  // not text: left empty
  EXPECT_EQ(t.news[1].timestamp, 1000);

  // The first title sets its own coins, which must win over the default.
  auto several = ParseTitleConfig(
      R"({"titles":[{"titleId":"A","initialCoins":5},{"titleId":"B"}]})", 1000, &error);
  ASSERT_TRUE(several) << error;
  EXPECT_EQ(several->at(0).title.initialCoins, 5);
  EXPECT_EQ(several->at(1).title.titleId, "B");

  // `reason` is only a part of the expected message, so its wording can change around it.
  struct Bad {
    const char* text;
    const char* reason;
  };
  for (Bad bad : {Bad{"{", "JSON"}, Bad{"[]", "object"}, Bad{R"({"titleId":""})", "titleId"},
                  Bad{R"({"titleId":"T","initialCoins":-1})", "initialCoins"},
                  Bad{R"({"titleId":"T","titleData":[1]})", "titleData"},
                  Bad{R"({"titleId":"T","news":[{"newsId":"n","timestamp":"soon"}]})", "timestamp"},
                  Bad{R"({"titleId":"T","news":[{"title":"x"}]})", "newsId"},
                  Bad{R"({"titles":{}})", "titles"}}) {
    // Cleared so that a reason left by the case before cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(ParseTitleConfig(bad.text, 1000, &error)) << bad.text;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << bad.text << " -> " << error;
  }
  EXPECT_FALSE(LoadTitleConfigFile("no/such/file.json", 1000, &error));
}

}  // namespace
}  // namespace server::backend
