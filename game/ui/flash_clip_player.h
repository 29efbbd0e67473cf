#pragma once
// Our stand-in for a vector-animation player: a clip holds named sequences of frames played at
// a frame rate, and shows each frame on the player's object (a picture per frame, or any pose
// code sets). The player plays one sequence once or in a loop, can jump to the first or the
// last frame, and raises onStopped when a sequence played once reaches its end or is stopped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace varnel {

struct FlashClip {
  struct Sequence {
    std::string name;
    int frameCount = 1;
    float frameRate = 30;
  };
  std::string name;
  std::vector<Sequence> sequences;
  std::function<void(engine::GameObject* target, const Sequence& sequence, int frame)> showFrame;

  const Sequence* Find(std::string_view sequence) const;
  // A clip of one sequence whose frames are the pictures named, shown on the object's image.
  static std::shared_ptr<FlashClip> SpriteFrames(std::string name, std::string sequence,
                                                 std::vector<std::string> sprites, float frameRate);
};

// The clips by resource name.
class FlashClips {
 public:
  static void Register(std::shared_ptr<const FlashClip> clip);
  static std::shared_ptr<const FlashClip> Find(std::string_view name);
  static void Reset();
};

class FlashClipPlayer : public engine::Component {
 public:
  enum class LoopMode { Once, Loop };

  // False, and nothing to play, when no clip or sequence has that name.
  bool SetClip(std::string_view clipName);
  bool SetSequence(std::string_view sequence);
  void SetLoopMode(LoopMode mode) { loopMode_ = mode; }
  LoopMode loopMode() const { return loopMode_; }
  void Play(bool rewind = false);
  void Stop();
  void GotoFirstFrame();
  void GotoLastFrame();

  const std::string& clipName() const { return clipName_; }
  const std::string& sequence() const { return sequence_; }
  int currentFrame() const { return frame_; }
  bool isPlaying() const { return playing_; }

  engine::Event<> onStopped;

  void Update() override;

 private:
  const FlashClip::Sequence* current() const;
  void Show(int frame);

  std::shared_ptr<const FlashClip> clip_;
  std::string clipName_;
  std::string sequence_;
  LoopMode loopMode_ = LoopMode::Once;
  bool playing_ = false;
  double time_ = 0;
  int frame_ = 0;
};

}  // namespace varnel
