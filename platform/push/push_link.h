#pragma once
// One connection to the push relay, as the relay client needs it: open, JSON frames both ways,
// close. Implementations deliver the sink's calls on the main thread, in arrival order, never
// inside the call that caused them.
#include <functional>
#include <string>

namespace platform {

struct PushLinkSink {
  std::function<void()> opened;
  std::function<void(std::string frame)> frame;
  std::function<void()> closed;  // the connection is gone or could not be made; not after Close()
};

class PushLink {
 public:
  virtual ~PushLink() = default;
  // Starts connecting; a running connection is dropped first.
  virtual void Open(PushLinkSink sink) = 0;
  virtual void Send(std::string frame) = 0;
  // Closes by client logic: the sink hears nothing more.
  virtual void Close() = 0;
};

}  // namespace platform
