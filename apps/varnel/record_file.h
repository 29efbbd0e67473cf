#pragma once
// `varnel --record FILE`: every game this device plays to its end is appended to FILE as one
// line of the game-record format (docs/game-record.md), flushed to the disk before the next
// game starts. A game resumed from a saved game goes on in the record that was saved with it,
// so a resumed game still writes one whole record.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/simulation/game_record.h"

namespace varnel {

// Takes `--resume` (open the saved offline game, as the menu's Resume does) and `--record FILE`
// out of args; false with a message for `--record` without a file.
bool TakeSavedGameOptions(std::vector<std::string>& args, bool& resume, std::string& recordPath,
                          std::string& error);

class RecordFile {
 public:
  RecordFile(std::filesystem::path path, std::uint64_t seed);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // False (with a message) when the file cannot be opened for appending.
  bool Open(std::string& error);

 private:
  void WriteFinishedGame();

  std::filesystem::path path_;
  std::uint64_t seed_;
  std::uint64_t games_ = 0;
  std::unique_ptr<GameRecorder> recorder_;
};

}  // namespace varnel
