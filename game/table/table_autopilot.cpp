#include "game/table/table_autopilot.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "game/table/computer_player.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

using engine::GameObject;

void TableAutopilot::TapWhenDue(GameObject* target, int decisionKey, bool tableButton) {
  const double now = engine::Time::time();
  if (decisionKey != pendingKey_) {
    pendingKey_ = decisionKey;
    readySince_ = now;
  }
  if (now - readySince_ + 1e-9 < delay) return;
  // The HUD's buttons are its own kind: shown is enough, the hit test does the rest.
  if (tableButton ? !IsInteractable(target) : !target->activeInHierarchy()) return;
  // A finger on the element where it is drawn; while something covers it, the tap waits and
  // tries again after the same delay (a hit test every frame would eat the device's frames).
  if (!engine::EventSystem::Tap(target)) {
    readySince_ = now;
    return;
  }
  pendingKey_ = -1;
}

void TableAutopilot::Update() {
  GamePlayScript* table = gameObject()->GetComponent<GamePlayScript>();
  if (!table) return;
  VarnelPlayer* self = table->GetRealPlayerObject();
  if (!self) return;
  const TableWidgets& w = table->widgets();
  const char trump = table->TrumpLetter();
  // A key per decision point, so a new point restarts the wait.
  const int key = table->mGameState * 1000 + static_cast<int>(self->mPlayCards.size()) * 10 +
                  static_cast<int>(table->mDiscardCardObjects.size());
  switch (table->mGameState) {
    case eGameBiddingState: {
      if (!IsInteractable(w.bidButton.get())) return;
      // A copy, so the bid ceiling it works out stays out of the seat.
      VarnelPlayerState copy = self->mState;
      const int bid = DecideComputerBid(copy, table->mAuction);
      TapWhenDue(bid == kBidPass ? w.passButton.get() : w.bidButton.get(), key);
      return;
    }
    case eGameTrumpChooseState: {
      if (!w.chooseTrumpScene || !w.chooseTrumpScene->activeInHierarchy()) return;
      const int choice = GetTrumpCardSuite(self->mPlayCards);
      if (trump != ColourLetterOfIndex(choice) || !w.chooseTrumpDoneButton->activeSelf()) {
        TapWhenDue(w.trumpButtons[static_cast<std::size_t>(choice)].get(), key + choice);
      } else {
        TapWhenDue(w.chooseTrumpDoneButton.get(), key + 7);
      }
      return;
    }
    case eGameCardDiscardState: {
      if (!w.discardPanel || !w.discardPanel->activeInHierarchy()) return;
      if (static_cast<int>(table->mDiscardCardObjects.size()) >= TOTAL_NEST_CARDS) {
        TapWhenDue(w.nestChooseDoneButton.get(), key);
        return;
      }
      auto rest = GetDiscardNestCardsFromPlayCards(self->mPlayCards, table->DiscardPicks(), trump);
      if (!rest.empty()) TapWhenDue(self->CardObjectOf(rest.front()), key);
      return;
    }
    case eGamePlayNewTrickCardPlayState:
    case eGamePlayExistingTrickCardPlayState: {
      if (table->GetCurrentPlayerIndex() != self->mPlayerSeatID) return;
      const std::optional<CardName> card = ChooseComputerCard(self->mPlayCards, self->mPlayerSeatID,
                                                              table->CurrentTrickTable(), trump);
      if (card) TapWhenDue(self->CardObjectOf(*card), key + card->Index());
      return;
    }
    case eGameShowResultScreen:
      if (table->mResultPanelReady) TapWhenDue(w.resultNextButton.get(), key);
      return;
    case eGameEndState:
    case eGameShowScoreScreen: {
      // The HUD's game-over screen comes over the panel first: on past it, as a player would.
      GameSceneHudLink* hud = GameSceneHudLink::Get();
      if (GameObject* next = hud ? hud->GameOverContinueButton() : nullptr) {
        if (next->activeInHierarchy()) TapWhenDue(next, key + 1, false);
        return;
      }
      if (table->mScorePanelReady) TapWhenDue(w.scorePlayButton.get(), key);
      return;
    }
    default:
      return;
  }
}

}  // namespace varnel
