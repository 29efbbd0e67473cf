#include "game/core/bad_word_filter.h"

#include <gtest/gtest.h>

using varnel::BadWordFilter;

TEST(BadWordFilter, BuiltInListOnTypedNames) {
  struct Case {
    const char* text;
    bool blocked;
  };
  const Case cases[] = {
      {"", false},
      {"Ana", false},
      {"shit", true},
      {"SHIT", true},  // case does not matter
      {"ShIt happens", true},
      {"big shit!", true},  // punctuation is a boundary
      {"shit2", false},     // a digit is a word character
      {"shitake", false},   // a word inside a longer word
      {"Scunthorpe", false},
      {"classic", false},  // "ass" inside a word
      {"bass player", false},
      {"my ass", true},
      {"piss off", true},  // two-word entry, with its blank
      {"pissoff", false},
      {"piss  off", true},  // "piss" alone is listed too
      {"go die", true},
      {"godie", false},
      {"go  die", false},  // two blanks are not the entry's one blank
      {"asséé", false},    // accented letters continue the word
      {"éass", false},
      {"café ass", true},
      {"Ässhole", false},    // "Ä" is not "A"
      {"Wanker_99", false},  // underscore is a word character
      {"wanker-99", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BadWordFilter::ContainsBadWord(c.text), c.blocked);
  }
}

TEST(BadWordFilter, WildcardsAndSpecialCharactersInEntries) {
  BadWordFilter::ProfanityFilter filter({"b?d", "gr*t", "*zap", "a.b", "c++"});
  struct Case {
    const char* text;
    bool blocked;
  };
  const Case cases[] = {
      {"bad", true},
      {"bed", true},
      {"bd", false},
      {"baad", false},
      {"great", true},
      {"grt", true},
      {"grit it", true},
      {"zap", true},
      {"a zap", true},
      {"kazap", false},  // a leading wildcard only stands for the start of the
                         // text
      {"a.b", true},
      {"axb", false},  // "." is literal, not any character
      {"c++", false},  // the entry ends in a non-word character, so no boundary follows
      {"Über", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(filter.ContainsBadWord(c.text), c.blocked);
  }
  EXPECT_EQ(BadWordFilter::PatternFor("*zap"), "\\b(^\\b)*?zap\\b");
  EXPECT_EQ(BadWordFilter::PatternFor("a.b?"), "\\ba\\.b.\\b");
}

TEST(BadWordFilter, ListCanBeReplacedAndTheBuiltInListHasTheRightShape) {
  BadWordFilter::ProfanityFilter filter({"alpha"});
  EXPECT_TRUE(filter.ContainsBadWord("Alpha"));
  filter.SetBlackListWords({"beta", ""});
  EXPECT_FALSE(filter.ContainsBadWord("alpha"));
  EXPECT_TRUE(filter.ContainsBadWord("beta"));
  EXPECT_FALSE(filter.ContainsBadWord("x"));  // an empty entry matches nothing
  for (const auto& entry : BadWordFilter::BuiltInList()) {
    EXPECT_GE(entry.size(), 3u) << entry;
    EXPECT_LE(entry.size(), 13u) << entry;
    EXPECT_LE(std::count(entry.begin(), entry.end(), ' '), 1) << entry;
    EXPECT_EQ(entry.find_first_of("*?"), std::string::npos) << entry;
  }
}
