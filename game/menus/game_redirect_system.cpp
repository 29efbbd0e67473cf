/*
 * Reads a JSON configuration and, when it marks this skin's Android entry as suspended and names a
 * target app, shows a dialog that leads to that app's store page. OnEnable subscribes to the setup
 * event, and a successful setup runs Init, which passes the text to ProcessJson. The static
 * showingRedirectDilaog tells other code that the redirect is pending; DownloadNow, DownloadLater
 * and the back key clear it.
 */
#include "game/menus/game_redirect_system.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/lkeys.h"
#include "game/core/store_links.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "platform/native_bridge.h"

namespace varnel {

namespace {
// Invoke and CancelInvoke find the pending call by this name, so both must use the same one.
constexpr const char* kHandleBackButton = "HandleBackButton";

// A JSON boolean, or the text "true"/"false" in any letter case; any other non-empty value
// counts as true and a missing one as false.
bool FlagOf(const nlohmann::json& entry, const char* key) {
  // By these rules "FALSE" is false, while the number 0 is true.
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) {
    std::string text = it->get<std::string>();
    // The cast matters: passing a negative char to tolower is undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "false" || text.empty()) return false;
    return true;
  }
  return true;
}

}  // namespace

bool GameRedirectSystem::showingRedirectDilaog = false;

void GameRedirectSystem::OnEnable() {
  engine::Ref<GameRedirectSystem> self(this);
  setupCompleteSub_ = engine::Event<bool>::Subscription(PlayFabManager::onPlayfabSetupCompleteEvent,
                                                        [self](bool success) {
                                                          if (success && self) self->Init();
                                                        });
}

void GameRedirectSystem::OnDisable() {
  // Dropping the subscription keeps a setup that completes while this is disabled from opening the
  // dialog.
  setupCompleteSub_ = {};
}

void GameRedirectSystem::Init() {
  const std::string& text = PlayFabManager::gameRedirectConfig();
  if (!text.empty()) ProcessJson(text);
}

void GameRedirectSystem::ProcessJson(const std::string& jsonText) {
  // Reset before parsing, so a configuration that is rejected leaves no state from an earlier one.
  _suspended = false;
  _forceupdate = false;
  _targetAppID.clear();
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line tests.
  const nlohmann::json config = nlohmann::json::parse(jsonText, nullptr, false);
  if (config.is_discarded() || !config.is_array()) {
    VLOG_WARN("redirect: the configuration is not a JSON array; ignored");
    return;
  }
  const GameSkins* skins = GameSkinData::gameSkin();
  // Without skin data the first entry applies. An index past the end, such as 2 in an array of
  // two, means no redirect.
  const int index = skins ? skins->skinIndex() : 0;
  if (index < 0 || static_cast<std::size_t>(index) >= config.size()) return;
  const nlohmann::json& skinEntry = config[static_cast<std::size_t>(index)];
  if (!skinEntry.is_object()) return;
  const auto android = skinEntry.find("android");
  if (android == skinEntry.end() || !android->is_object()) return;
  _suspended = FlagOf(*android, "suspended");
  _forceupdate = FlagOf(*android, "forceupdate");
  const auto target = android->find("targetapp");
  if (target != android->end())
    _targetAppID = target->is_string() ? target->get<std::string>() : target->dump();
  // The forceupdate flag alone opens nothing; it only decides which of the two dialogs a suspended
  // entry gets.
  if (!_suspended || _targetAppID.empty()) return;

  showingRedirectDilaog = true;
  engine::Ref<GameRedirectSystem> self(this);
  const std::string title = Game::GetLocTxt(LKeys::UPDATEGAMETITLE);
  const std::string body = Game::GetLocTxt(LKeys::DOWNLOADMESSAGE);
  const std::string download = Game::GetLocTxt(LKeys::DOWNLOAD);
  if (_forceupdate) {
    // The dialog stays through the back key; its one button downloads and then closes it.
    DialogBox::Show(
        title, body, download,
        [self](bool, bool) {
          if (self) self->DownloadNow();
          DialogBox::ForceCloseDialogWithCancelCallback();
        },
        false, false, 0.0f, true);
    return;
  }
  DialogBox::Show(title, body, download, Game::GetLocTxt(LKeys::LATER),
                  [self](bool response, bool) {
                    if (!self) {
                      // The flag is static and outlives the component, so it has to be cleared
                      // here even when there is no object left to act on.
                      showingRedirectDilaog = false;
                      return;
                    }
                    if (response)
                      self->DownloadNow();
                    else
                      self->DownloadLater();
                  });
}

void GameRedirectSystem::DownloadNow() {
  showingRedirectDilaog = false;
  if (!platform::NativeBridge::Get().OpenURL(StoreLinks::DetailsPage(_targetAppID)))
    VLOG_WARN("redirect: the store page could not be opened");
}

void GameRedirectSystem::DownloadLater() {
  showingRedirectDilaog = false;
}

void GameRedirectSystem::HandleBackButton() {
  if (showingRedirectDilaog) showingRedirectDilaog = false;
}

void GameRedirectSystem::Update() {
  // In forced mode the back key is ignored, so the flag stays set until the download button is
  // pressed.
  if (_forceupdate || !engine::Input::BackPressed()) return;
  // A second press within the delay replaces the first, so the handler runs once, counted from the
  // last press.
  CancelInvoke(kHandleBackButton);
  engine::Ref<GameRedirectSystem> self(this);
  Invoke(kHandleBackButton, kBackKeyDelay, [self] {
    if (self) self->HandleBackButton();
  });
}

}  // namespace varnel
