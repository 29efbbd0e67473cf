#pragma once
// One client WebSocket to varnel-server on an I/O context its owner runs: resolve, connect
// (TCP_NODELAY, small frames matter at once), handshake at a path, frames both ways with one
// write in flight, a close by the client after what it queued, and one report when it fails.
// The room transport and the push link stand on it. Every hook runs on the connection's strand.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/asio.h"

namespace platform {

class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
 public:
  enum class Failure {
    Connect,      // it could not be made (or a hold began before it opened)
    Broken,       // the open connection broke
    BrokenInHold  // it broke while held; told when the hold ended
  };
  struct Settings {
    std::string host;
    std::uint16_t port = 0;
    std::string path;
    bool text = false;
    std::size_t maxFrameBytes = 64 * 1024;
  };
  struct Hooks {
    std::function<void()> opened;
    std::function<void(std::string frame)> frame;
    std::function<void(Failure)> failed;  // never after Close()
    std::function<void()> dequeued;       // a queued frame was written or dropped
  };
  using Executor = boost::asio::strand<boost::asio::io_context::executor_type>;

  WebSocketConnection(boost::asio::io_context& ioc, Settings settings, Hooks hooks);

  // From any thread.
  void Start();
  void Send(std::string frame);
  void Close();
  // While held (a network outage) no frame passes either way and a connection not yet open
  // fails; at the end a break meanwhile is reported, and otherwise what waited passes in order.
  void SetHeld(bool held);

  // On the strand only.
  const Executor& executor() const { return executor_; }
  void Queue(std::string frame);
  void Fail(Failure failure);
  bool finished() const { return done_; }
  bool held() const { return held_; }

 private:
  void Connect(const boost::asio::ip::tcp::resolver::results_type& results);
  void OnOpen();
  void Read();
  void WriteNext();
  void DoClose();
  void Shutdown();
  void Dequeued();

  Executor executor_;
  boost::asio::ip::tcp::resolver resolver_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  Settings settings_;
  Hooks hooks_;
  std::deque<std::string> queue_;
  std::deque<std::string> heldIn_;  // arrived while held
  bool held_ = false;
  bool brokenInHold_ = false;
  bool open_ = false;
  bool writing_ = false;
  bool byClient_ = false;
  bool closing_ = false;
  bool done_ = false;
};

}  // namespace platform
