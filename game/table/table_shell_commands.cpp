/*
 * Gives the headless control four text commands that act at the table much as a player would: two
 * send a chat line, one taps an add-friend button and one presses the back key. A handler either
 * returns true or fills in an error text and returns false. The handlers keep no state and look up
 * skin, room and table at each call, so they can be registered before a table exists.
 */
#include "game/table/table_shell_commands.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/app/headless_control.h"
#include "engine/core/input.h"
#include "engine/ui/event_system.h"
#include "game/core/game_skin_data.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/ui/chat_emoji.h"

namespace varnel {

namespace {

using Args = std::vector<std::string>;

// Accepts exactly one whole number from 0 to below - 1. The check of the end pointer refuses
// trailing characters: with a limit of 16, "15" passes while "16" and "3x" fail. A refused number
// may already be in out, so use it only after true.
bool Index(const Args& args, int below, int& out, std::string& error) {
  if (args.size() != 1) {
    error = "one number expected";
    return false;
  }
  const std::string& text = args[0];
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size() || out < 0 || out >= below) {
    error = "a number from 0 to " + std::to_string(below - 1) + " expected";
    return false;
  }
  return true;
}

// Sends a chat line as the HUD's chat panel does: to everybody, this device included.
bool SendChat(const std::string& text, std::string& error) {
  PhotonManager* photon = PhotonManager::instance.get();
  if (!photon || !photon->inRoom()) {
    error = "not at an online table";
    return false;
  }
  photon->protocol().SendChatMessageTextToAll(photon->localPlayerID(), text);
  return true;
}

bool ChatCommand(const Args& args, std::string& error) {
  const GameSkins* skins = GameSkinData::gameSkin();
  const std::vector<std::string> presets =
      skins ? skins->currentGameData().chatPresets() : std::vector<std::string>{};
  // Caught before Index, which would otherwise ask for a number from 0 to -1.
  if (presets.empty()) {
    error = "this skin has no chat phrases";
    return false;
  }
  int index = 0;
  if (!Index(args, static_cast<int>(presets.size()), index, error)) return false;
  return SendChat(presets[static_cast<std::size_t>(index)], error);
}

bool EmojiCommand(const Args& args, std::string& error) {
  int index = 0;
  if (!Index(args, kChatEmojiCount, index, error)) return false;
  return SendChat(ChatEmojiText(index), error);
}

bool AddFriendCommand(const Args& args, std::string& error) {
  int place = 0;
  if (!Index(args, TOTAL_PLAYERS, place, error)) return false;
  GamePlayScript* table = GamePlayScript::mObjInstance.get();
  // Place 0 is the player's own seat, for which no button is ever built.
  if (!table || place == 0) {
    error = table ? "place 1, 2 or 3 expected" : "no table";
    return false;
  }
  engine::GameObject* button =
      table->widgets().shell.places[static_cast<std::size_t>(place)].addFriendButton.get();
  // Two checks keep two failures apart: a button that cannot be used now, and a usable one that
  // the tap does not reach.
  if (!IsInteractable(button)) {
    error = "no add-friend button shows at that place";
    return false;
  }
  if (!engine::EventSystem::Tap(button)) {
    error = "the add-friend button at that place is covered";
    return false;
  }
  return true;
}

bool BackCommand(const Args& args, std::string& error) {
  if (!args.empty()) {
    error = "no arguments expected";
    return false;
  }
  // Press and release are queued as a pair so that the key does not stay down. True means only
  // that they are queued, not that the table has reacted.
  engine::Input::QueueKey(engine::KeyCode::Escape, true);
  engine::Input::QueueKey(engine::KeyCode::Escape, false);
  return true;
}

}  // namespace

void InstallTableShellCommands() {
  using engine::HeadlessControl;
  HeadlessControl::Register("chat", "chat <preset index>  send the skin's chat phrase",
                            ChatCommand);
  // The range in this help text is written by hand while EmojiCommand tests kChatEmojiCount, so
  // change both together.
  HeadlessControl::Register("emoji", "emoji <index>  send a chat emoji (0 to 15)", EmojiCommand);
  HeadlessControl::Register(
      "add-friend",
      "add-friend <place>  tap the add-friend button of place 1, 2 or 3 (left, top, right)",
      AddFriendCommand);
  HeadlessControl::Register("back", "back  press the back key", BackCommand);
}

}  // namespace varnel
