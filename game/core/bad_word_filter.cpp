/*
 * Decides whether a text contains a listed word by turning each entry into a regular expression
 * and searching the text for it. SetBlackListWords translates and compiles the entries once per
 * list, through PatternFor, so a check only runs finished patterns. The static ContainsBadWord
 * uses one shared filter that starts with the built-in list.
 */
#include "game/core/bad_word_filter.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "engine/core/log.h"

namespace varnel {

// A null pattern marks an entry that matches nothing.
struct BadWordFilter::ProfanityFilter::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

// Escapes ASCII characters only, so the bytes of a UTF-8 sequence pass through unchanged. Because
// the result ends in \b, an entry ending in punctuation needs a word character after it: "c++" is
// found in "c++x" but not in "c++" alone.
std::string BadWordFilter::PatternFor(std::string_view entry) {
  static constexpr std::string_view kSpecial = "\\^$.|+()[]{}/";
  std::string pattern;
  for (char c : entry) {
    if (c == '*') {
      pattern += ".*?";
    } else if (c == '?') {
      pattern += '.';
    } else {
      if (kSpecial.find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
  }
  // A leading wildcard may also match from the very start of the text.
  if (pattern.rfind(".*?", 0) == 0) pattern.replace(0, 3, "(^\\b)*?");
  return "\\b" + pattern + "\\b";
}

BadWordFilter::ProfanityFilter::ProfanityFilter(std::vector<std::string> words) {
  SetBlackListWords(std::move(words));
}

// Defined here because destroying patterns_ needs the complete Compiled type.
BadWordFilter::ProfanityFilter::~ProfanityFilter() = default;

void BadWordFilter::ProfanityFilter::SetBlackListWords(std::vector<std::string> words) {
  words_ = std::move(words);
  patterns_.clear();
  for (const auto& word : words_) {
    auto compiled = std::make_unique<Compiled>();
    // An empty entry would become "\b\b", which matches at any word boundary and would block
    // nearly every name, so its pattern stays null.
    if (!word.empty()) {
      UErrorCode status = U_ZERO_ERROR;
      UParseError parseError;
      compiled->pattern.reset(
          icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(PatternFor(word)),
                                     UREGEX_CASE_INSENSITIVE, parseError, status));
      if (U_FAILURE(status)) {
        VLOG_WARN("bad-word filter: entry \"" << word
                                              << "\" is not usable: " << u_errorName(status));
        // A failed entry is skipped in searches; the rest of the list still works.
        compiled->pattern.reset();
      }
    }
    patterns_.push_back(std::move(compiled));
  }
}

bool BadWordFilter::ProfanityFilter::ContainsBadWord(std::string_view text) const {
  if (text.empty()) return false;
  // The ICU matcher refers to this string without copying it, so it must outlive every matcher
  // made in the loop.
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (const auto& compiled : patterns_) {
    if (!compiled->pattern) continue;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(input, status));
    if (U_FAILURE(status)) continue;
    const bool found = matcher->find(status);
    if (U_SUCCESS(status) && found) return true;
  }
  return false;
}

// Since "ass" does not match inside "jackass", each compound needs its own entry.
const std::vector<std::string>& BadWordFilter::BuiltInList() {
  // Words and two-word phrases refused in player names.
  static const std::vector<std::string> kList = {
      "fuck",          "fucker",   "fucking",  "fuck off",      "fuck you",  "motherfucker",
      "mother fucker", "shit",     "shithead", "bullshit",      "eat shit",  "bitch",
      "bastard",       "asshole",  "arsehole", "ass hole",      "jackass",   "dumbass",
      "fatass",        "dick",     "dickhead", "dick head",     "cock",      "cocksucker",
      "cunt",          "prick",    "twat",     "wanker",        "bollocks",  "piss",
      "piss off",      "pissed",   "slut",     "whore",         "douchebag", "blow job",
      "blowjob",       "jerk off", "tits",     "boobs",         "penis",     "vagina",
      "porn",          "horny",    "dildo",    "rape",          "rapist",    "pedo",
      "nazi",          "hitler",   "heil",     "kkk",           "nigger",    "nigga",
      "faggot",        "fag",      "dyke",     "tranny",        "spic",      "chink",
      "kike",          "retard",   "retarded", "kill yourself", "go die",    "screw you",
      "suck it",       "sucker",   "crap",     "bugger",        "arse",      "ass",
      "skank",         "scumbag",  "numbnuts",
  };
  return kList;
}

// The reference is mutable: SetBlackListWords on it changes what the static ContainsBadWord
// refuses.
BadWordFilter::ProfanityFilter& BadWordFilter::profanityFilter() {
  static ProfanityFilter filter(BuiltInList());
  return filter;
}

bool BadWordFilter::ContainsBadWord(std::string_view text) {
  return profanityFilter().ContainsBadWord(text);
}

}  // namespace varnel
