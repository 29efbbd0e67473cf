#include "server/http/listener.h"

#include <algorithm>
#include <atomic>

#include "server/http/sessions.h"

namespace server::http {

using namespace detail;

struct Listener::Impl {
  const Router& router;
  ListenerOptions options;
  net::io_context ioc;
  // After the context: handlers waiting here hold sessions whose sockets belong to it.
  std::optional<net::thread_pool> workers;
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::steady_timer> backOff;
  std::chrono::milliseconds backOffDelay{0};
  std::atomic<std::uint64_t> backOffs{0};
  std::vector<std::thread> threads;
  std::shared_ptr<SessionContext> context;
  bool running = false;

  Impl(const Router& r, ListenerOptions o)
      : router(r), options(std::move(o)), ioc(options.threads) {}

  void Accept() {
    auto accepted = [this](beast::error_code ec, tcp::socket s) { OnAccept(ec, std::move(s)); };
    // A connection's handlers must never overlap. With one I/O thread they cannot, and a strand
    // of its own per connection would only cost every hand-over a lock and an allocation.
    if (options.threads <= 1)
      acceptor->async_accept(ioc.get_executor(), accepted);
    else
      acceptor->async_accept(net::make_strand(ioc), accepted);
  }

  void OnAccept(beast::error_code ec, tcp::socket s) {
    if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
    if (ec == net::error::no_descriptors || ec.value() == ENFILE) {
      // At the descriptor limit the pending connection stays queued and every retry fails at
      // once: retrying without a pause would spin a core and starve the live sessions.
      ++backOffs;
      if (options.onAcceptBackOff) options.onAcceptBackOff();
      backOffDelay = std::clamp(backOffDelay * 2, std::chrono::milliseconds(10),
                                std::chrono::milliseconds(1000));
      backOff->expires_after(backOffDelay);
      backOff->async_wait([this](beast::error_code wait) {
        if (!wait && acceptor->is_open()) Accept();
      });
      return;
    }
    backOffDelay = std::chrono::milliseconds(0);
    if (!ec) {
      engine::net::SetNoDelay(s);
      StartHttpSession(std::move(s), context);
    }
    Accept();
  }
};

Listener::Listener(const Router& router, ListenerOptions options)
    : impl_(std::make_unique<Impl>(router, std::move(options))) {
  // From construction on, so that a job may be handed over at any time before Stop().
  impl_->workers.emplace(static_cast<std::size_t>(std::max(1, impl_->options.workers)));
}

Listener::~Listener() {
  Stop();
}

std::optional<std::uint16_t> Listener::Start(std::string* error) {
  auto& d = *impl_;
  beast::error_code ec;
  auto address = net::ip::make_address(d.options.address, ec);
  if (ec) {
    if (error) *error = "bad listen address '" + d.options.address + "'";
    return std::nullopt;
  }
  d.context = std::make_shared<SessionContext>();
  d.context->router = &d.router;
  d.context->options = d.options;
  d.context->workers = &*d.workers;
  d.acceptor.emplace(d.ioc);
  d.backOff.emplace(d.ioc);
  tcp::endpoint endpoint(address, d.options.port);
  d.acceptor->open(endpoint.protocol(), ec);
  if (!ec) d.acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) d.acceptor->bind(endpoint, ec);
  if (!ec) d.acceptor->listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    if (error) *error = ec.message();
    d.acceptor.reset();
    return std::nullopt;
  }
  std::uint16_t port = d.acceptor->local_endpoint().port();
  d.Accept();
  d.running = true;
  int n = d.options.threads < 1 ? 1 : d.options.threads;
  for (int i = 0; i < n; ++i) d.threads.emplace_back([&d] { d.ioc.run(); });
  return port;
}

void Listener::Stop() {
  auto& d = *impl_;
  if (!d.running) return;
  d.running = false;
  net::post(d.ioc, [&d] {
    beast::error_code ec;
    if (d.acceptor) d.acceptor->close(ec);
    if (d.backOff) d.backOff->cancel();
  });
  // Sessions hold no work guard beyond their pending operations; stopping the context cancels
  // them all, and their handlers are destroyed with the context's queue.
  d.ioc.stop();
  for (auto& t : d.threads) t.join();
  d.threads.clear();
  // A handler still running finishes; its answer goes to a stopped context and is dropped.
  if (d.workers) d.workers->join();
}

void Listener::RunOnWorkers(std::function<void()> job) {
  net::post(*impl_->workers, std::move(job));
}

std::uint64_t Listener::AcceptBackOffs() const {
  return impl_->backOffs.load();
}

}  // namespace server::http
