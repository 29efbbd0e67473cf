#pragma once
// Test shorthand: C("r9") is a card, Cards("b5 r9 z20") a list in the order written.
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/table/card_name.h"
#include "game/table/trick_rules.h"

namespace varnel::testing {

inline CardName C(const std::string& text) {
  auto card = CardName::Parse(text);
  if (!card) std::abort();  // a typo in a test table
  return *card;
}

inline Hand Cards(const std::string& texts) {
  Hand cards;
  std::istringstream in(texts);
  std::string text;
  while (in >> text) cards.push_back(C(text));
  return cards;
}

// "1:r9 2:r12" is seat 1 playing r9, then seat 2 r12.
inline TrickTable Table(const std::string& entries) {
  TrickTable table;
  std::istringstream in(entries);
  std::string entry;
  while (in >> entry) {
    auto colon = entry.find(':');
    table.push_back({std::stoi(entry.substr(0, colon)), C(entry.substr(colon + 1))});
  }
  return table;
}

}  // namespace varnel::testing
