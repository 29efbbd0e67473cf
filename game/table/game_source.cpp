/*
 * Picks a game source by name: empty means the rules source, unknown gives null.
 */
#include "game/table/game_source.h"

#include "game/table/rules_game_source.h"

namespace varnel {

std::unique_ptr<GameSource> MakeGameSource(std::string_view name) {
  if (name.empty() || name == RulesGameSource::kName) return std::make_unique<RulesGameSource>();
  return nullptr;
}

}  // namespace varnel
