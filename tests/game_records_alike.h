#pragma once
// The records that several devices of one online table wrote: each holds one game, each passes
// the record check, and they are one game (each device records what it was paid at its own
// seat, so the payout fields may differ).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"

namespace varnel::testing {

inline std::vector<std::string> ReadRecordLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Checks the records (the first is the reference) and returns the reference game; an empty
// record when the first could not be read.
inline GameRecord ExpectRecordsAlike(const std::vector<std::filesystem::path>& records,
                                     const std::vector<std::string>& names) {
  std::optional<GameRecord> reference;
  std::string referenceJson;
  std::string referenceName;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& name = names[i];
    const std::vector<std::string> lines = ReadRecordLines(records[i]);
    EXPECT_EQ(lines.size(), 1u) << name;
    if (lines.empty()) continue;
    std::optional<GameRecord> own = ParseGameRecord(lines[0]);
    EXPECT_TRUE(own.has_value()) << name << ": " << lines[0];
    if (!own) continue;
    for (const std::string& problem : CheckGameRecord(*own)) ADD_FAILURE() << name << ": " << problem;
    if (!reference) {
      reference = own;
      referenceJson = lines[0];
      referenceName = name;
      continue;
    }
    GameRecord same = *own;
    same.payoutSeat = reference->payoutSeat;
    same.payout = reference->payout;
    EXPECT_EQ(GameRecordToJson(same), referenceJson) << name << " against " << referenceName;
  }
  if (!reference) return {};
  EXPECT_TRUE(reference->finished) << referenceName;
  EXPECT_NE(reference->winner, MatchWinner::None) << referenceName;
  return *reference;
}

}  // namespace varnel::testing
