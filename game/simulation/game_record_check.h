#pragma once
// Checks a game record against the rules of Varnel, worked out here from the record alone and
// not through the table's rule functions, so a fault in those shows up as a failed record: each
// card dealt once from the DeckOrder, hands of nine and a nest of five, the auction's turns and
// amounts, the nest and the discard, every play legal under the follow rules, each trick's
// winner, 120 points per round, the score against the bid, and the match's end and winner.
#include <optional>
#include <string>
#include <vector>

#include "game/simulation/game_record.h"

namespace varnel {

// The problems found, each naming its round (and trick); empty for a sound record. After a
// problem that leaves a round's later steps meaningless, the rest of that round is skipped.
std::vector<std::string> CheckGameRecord(const GameRecord& record);

// The checker's own follow rule and trick winner, open for their tests.
bool IsLegalRecordedPlay(const Hand& hand, std::optional<CardName> led, char trump, CardName card);
int RecordedTrickWinner(const TrickTable& trick, char trump);

}  // namespace varnel
