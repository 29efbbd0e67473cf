/*
 * Plays named frame sequences by turning elapsed time into a frame number that the clip's
 * showFrame draws. Clips sit in one map shared by the whole program; a player looks its clip up
 * there and shares its ownership, so clearing the map does not take the clip from it. The calls
 * have an order: SetClip clears the sequence, SetSequence needs a clip, and Play does nothing
 * until both have succeeded.
 */
#include "game/ui/flash_clip_player.h"

#include <cmath>
#include <map>

#include "engine/core/time.h"
#include "engine/ui/image.h"

namespace varnel {

namespace {
// The transparent comparison lets Find search with a string_view without building a string.
std::map<std::string, std::shared_ptr<const FlashClip>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<const FlashClip>, std::less<>> clips;
  return clips;
}
}  // namespace

const FlashClip::Sequence* FlashClip::Find(std::string_view sequence) const {
  for (const auto& s : sequences)
    if (s.name == sequence) return &s;
  return nullptr;
}

std::shared_ptr<FlashClip> FlashClip::SpriteFrames(std::string name, std::string sequence,
                                                   std::vector<std::string> sprites,
                                                   float frameRate) {
  auto clip = std::make_shared<FlashClip>();
  clip->name = std::move(name);
  // The count must be read here, before the next statement moves the sprites into the callback.
  clip->sequences.push_back({std::move(sequence), static_cast<int>(sprites.size()), frameRate});
  clip->showFrame = [sprites = std::move(sprites)](engine::GameObject* target, const Sequence&,
                                                   int frame) {
    auto* image = target->GetComponent<engine::Image>();
    // A frame outside the list leaves the picture as it is; GotoLastFrame on an empty sequence
    // asks for frame -1.
    if (image && frame >= 0 && static_cast<std::size_t>(frame) < sprites.size())
      image->SetSprite(std::string_view(sprites[static_cast<std::size_t>(frame)]));
  };
  return clip;
}

void FlashClips::Register(std::shared_ptr<const FlashClip> clip) {
  // A clip registered under a name already taken replaces the earlier one for later lookups.
  if (clip) Registry()[clip->name] = std::move(clip);
}

std::shared_ptr<const FlashClip> FlashClips::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

void FlashClips::Reset() {
  Registry().clear();
}

bool FlashClipPlayer::SetClip(std::string_view clipName) {
  playing_ = false;
  clip_ = FlashClips::Find(clipName);
  clipName_ = clip_ ? std::string(clipName) : std::string();
  sequence_.clear();
  return static_cast<bool>(clip_);
}

// Ends any playback without raising onStopped and draws nothing; Play(true) or GotoFirstFrame
// draws frame 0.
bool FlashClipPlayer::SetSequence(std::string_view sequence) {
  playing_ = false;
  time_ = 0;
  frame_ = 0;
  sequence_ = clip_ && clip_->Find(sequence) ? std::string(sequence) : std::string();
  return !sequence_.empty();
}

const FlashClip::Sequence* FlashClipPlayer::current() const {
  return clip_ && !sequence_.empty() ? clip_->Find(sequence_) : nullptr;
}

void FlashClipPlayer::Show(int frame) {
  frame_ = frame;
  const FlashClip::Sequence* s = current();
  if (s && clip_->showFrame) clip_->showFrame(gameObject(), *s, frame);
}

void FlashClipPlayer::Play(bool rewind) {
  const FlashClip::Sequence* s = current();
  if (!s) return;
  if (rewind) {
    time_ = 0;
    Show(0);
  }
  playing_ = true;
}

void FlashClipPlayer::Stop() {
  if (!playing_) return;
  // Cleared before the event, so a handler may call Play again, and a Stop from a handler does not
  // raise the event twice.
  playing_ = false;
  onStopped.Raise();
}

void FlashClipPlayer::GotoFirstFrame() {
  if (!current()) return;
  time_ = 0;
  Show(0);
}

void FlashClipPlayer::GotoLastFrame() {
  const FlashClip::Sequence* s = current();
  if (!s) return;
  // The time at which the last frame begins: 8 frames at 16 a second give 7 / 16 = 0.4375 s.
  time_ = s->frameRate > 0 ? (s->frameCount - 1) / s->frameRate : 0;
  Show(s->frameCount - 1);
}

void FlashClipPlayer::Update() {
  const FlashClip::Sequence* s = current();
  if (!playing_ || !s || s->frameCount <= 0 || s->frameRate <= 0) return;
  time_ += engine::Time::deltaTime();
  int frame = static_cast<int>(std::floor(time_ * s->frameRate));
  if (frame >= s->frameCount) {
    if (loopMode_ == LoopMode::Loop) {
      // Keeps the time within one pass: 0.4 s into 4 frames at 16 a second wraps at 0.25 to 0.15
      // s, which is frame 2. The remainder on the next line covers rounding up to frameCount.
      time_ = std::fmod(time_, s->frameCount / s->frameRate);
      frame = static_cast<int>(std::floor(time_ * s->frameRate)) % s->frameCount;
    } else {
      // Shown before Stop, so onStopped handlers already find the last frame current. The time
      // stays past the end, so Play without rewind finishes again at the next Update.
      Show(s->frameCount - 1);
      Stop();
      return;
    }
  }
  if (frame != frame_) Show(frame);
}

}  // namespace varnel
