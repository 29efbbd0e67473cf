/*
 * Drives PushService through its endpoint calls, with recording links, a clock fixed at 0 and a
 * job queue in place of the workers. Sending a hello with a ticket merely queues its check, so a
 * test decides what happens before the answer arrives. RunChecks then runs the jobs one at a time
 * on other threads and joins each, which lets the fixture's containers go without a lock.
 */
#include "server/push/push_service.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <vector>

namespace server::push {
namespace {

using nlohmann::json;

// A link that keeps what the relay sent it.
class RecordingLink final : public http::WebSocketLink {
 public:
  void Send(std::shared_ptr<const std::string> frame) override {
    frames.push_back(json::parse(*frame));
  }
  void Close() override { closed = true; }
  const std::string& RemoteAddress() const override { return address_; }

  std::vector<json> frames;
  bool closed = false;

 private:
  std::string address_ = "127.0.0.1";
};

// The relay with its session checks queued instead of run, so the test runs them as the
// workers would: later, on another thread.
class PushServiceTest : public ::testing::Test {
 protected:
  PushServiceTest()
      : service_(std::make_shared<PushService>(
            RelayOptions{},
            [this](std::string_view ticket) -> std::optional<AuthenticatedPlayer> {
              // Remembers the calling thread, so a test can show that the lookup did not run on
              // the thread that sent the frame.
              checkedOn_.push_back(std::this_thread::get_id());
              if (ticket == "ta") return AuthenticatedPlayer{"PA", "T"};
              if (ticket == "tb") return AuthenticatedPlayer{"PB", "T"};
              return std::nullopt;
            },
            [] { return 0.0; }, [this](std::function<void()> job) { jobs_.push_back(job); })) {}

  // The service holds the link weakly, so the caller must keep the returned pointer or the frames
  // for it are dropped.
  std::shared_ptr<RecordingLink> Open(std::uint64_t id) {
    auto link = std::make_shared<RecordingLink>();
    service_->OnOpen(id, link);
    return link;
  }
  void Send(std::uint64_t id, const json& m) { service_->OnMessage(id, m.dump()); }
  // Runs the queued checks on a thread of their own, as a worker would.
  void RunChecks() {
    // Tested again after each job, because a job that meets a second hello queues another one.
    while (!jobs_.empty()) {
      auto job = jobs_.front();
      jobs_.pop_front();
      std::thread(job).join();
    }
  }
  static std::vector<std::string> Types(const RecordingLink& link) {
    std::vector<std::string> out;
    for (const json& m : link.frames) out.push_back(m.value("type", ""));
    return out;
  }

  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread::id> checkedOn_;
  std::shared_ptr<PushService> service_;
};

TEST_F(PushServiceTest, AHellosTicketIsCheckedOnAWorkerAndLaterFramesWaitInOrder) {
  auto link = Open(1);
  Send(1, {{"type", "hello"}, {"ref", 1}, {"ticket", "ta"}});
  Send(1, {{"type", "language"}, {"ref", 2}, {"code", "en"}});
  // Nothing was checked or answered on the socket's thread.
  EXPECT_TRUE(checkedOn_.empty());
  EXPECT_TRUE(link->frames.empty());
  // Only the hello needs a job; the language frame waits behind it in the service.
  ASSERT_EQ(jobs_.size(), 1u);
  RunChecks();
  ASSERT_EQ(checkedOn_.size(), 1u);
  EXPECT_NE(checkedOn_[0], std::this_thread::get_id());
  EXPECT_EQ(Types(*link), (std::vector<std::string>{"subscribed", "language-set"}));
  EXPECT_EQ(link->frames[0]["playerId"], "PA");
}

TEST_F(PushServiceTest, EachHelloWaitsForItsOwnCheck) {
  struct Case {
    const char* what;
    std::vector<json> frames;
    std::vector<std::string> answers;
    bool closed;
  };
  const json helloA = {{"type", "hello"}, {"ticket", "ta"}};
  const json helloB = {{"type", "hello"}, {"ticket", "tb"}};
  const json forged = {{"type", "hello"}, {"ticket", std::string(64, 'A')}};
  const json language = {{"type", "language"}, {"code", "en"}};
  // In the first case the first job answers hello A and its language frame, then stops at hello B
  // and queues a second job, which answers the last two. The hello without a ticket goes straight
  // to the core and is refused there with no job at all.
  const Case cases[] = {
      {"a second hello behind the first", {helloA, language, helloB, language},
       {"subscribed", "language-set", "subscribed", "language-set"}, false},
      {"a forged ticket", {forged}, {"error"}, true},
      {"a hello without a ticket needs no check", {{{"type", "hello"}}}, {"error"}, true},
      {"a frame before any hello", {language, helloA}, {"error", "subscribed"}, false},
  };
  std::uint64_t id = 10;
  for (const Case& c : cases) {
    // A fresh link id for each case keeps subscriptions and closes from carrying over to the next.
    auto link = Open(++id);
    for (const json& m : c.frames) Send(id, m);
    RunChecks();
    EXPECT_EQ(Types(*link), c.answers) << c.what;
    EXPECT_EQ(link->closed, c.closed) << c.what;
  }
}

TEST_F(PushServiceTest, ALinkThatClosesDuringItsCheckGetsNothing) {
  auto link = Open(1);
  Send(1, {{"type", "hello"}, {"ticket", "ta"}});
  // The test still holds the link object, so an answer sent by mistake would be recorded and seen.
  service_->OnClose(1);
  RunChecks();
  EXPECT_TRUE(link->frames.empty());

  // One that floods the relay while its check runs is closed.
  auto flood = Open(2);
  Send(2, {{"type", "hello"}, {"ticket", "tb"}});
  // The `<=` sends 65 frames, one past the limit. The hello does not count, since it left the
  // queue with its check.
  for (std::size_t i = 0; i <= PushService::kMaxFramesWhileChecking; ++i)
    Send(2, {{"type", "language"}, {"code", "en"}});
  EXPECT_TRUE(flood->closed);
  // The job still runs and resolves the ticket, but finds the waiting entry gone and answers
  // nothing.
  RunChecks();
  EXPECT_TRUE(flood->frames.empty());
}

}  // namespace
}  // namespace server::push
