#pragma once
// Tells whether a typed text (a player name) contains a blocked word. Entries match as whole
// words, without regard to case, where accented letters count as letters ("é" is inside a word).
// An entry may use `*` for any run of characters (as short as possible) and `?` for exactly one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class BadWordFilter {
 public:
  class ProfanityFilter {
   public:
    explicit ProfanityFilter(std::vector<std::string> words);
    ~ProfanityFilter();
    ProfanityFilter(const ProfanityFilter&) = delete;
    ProfanityFilter& operator=(const ProfanityFilter&) = delete;

    const std::vector<std::string>& BlackListWords() const { return words_; }
    void SetBlackListWords(std::vector<std::string> words);

    // Tries the entries in list order and stops at the first match. An empty text holds no word.
    bool ContainsBadWord(std::string_view text) const;

   private:
    struct Compiled;
    std::vector<std::string> words_;
    std::vector<std::unique_ptr<Compiled>> patterns_;
  };

  // The regular expression that one entry stands for.
  static std::string PatternFor(std::string_view entry);
  static const std::vector<std::string>& BuiltInList();
  // The process-wide filter over the built-in list, made on first use.
  static ProfanityFilter& profanityFilter();
  static bool ContainsBadWord(std::string_view text);
};

}  // namespace varnel
