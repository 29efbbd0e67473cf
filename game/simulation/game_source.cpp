/*
 * Turns a source name into a new source that the caller owns. The time scale goes to the table
 * source alone; the rules source takes none.
 */
#include "game/simulation/game_source.h"

#include "game/simulation/rules_game_source.h"
#include "game/simulation/table_game_source.h"

namespace varnel {

std::unique_ptr<GameSource> MakeGameSource(std::string_view name, double timeScale) {
  if (name.empty() || name == TableGameSource::kName) {
    return std::make_unique<TableGameSource>(timeScale);
  }
  if (name == RulesGameSource::kName) return std::make_unique<RulesGameSource>();
  return nullptr;
}

}  // namespace varnel
