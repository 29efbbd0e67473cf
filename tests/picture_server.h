/*
 * Hands a test a live HTTP address for one fixed resource. The constructor binds, listens and
 * forks; the parent keeps the port and the child's pid, while the child answers one connection at
 * a time until the destructor kills and reaps it. Listening starts before the fork, so a client
 * can connect as soon as the constructor returns and waits in the kernel's queue until accepted.
 */
#pragma once
// A tiny web server in a child process on a free loopback port: GET of the one path it knows
// answers 200 with the given bytes, anything else 404. The answers are built before the fork,
// so the child only reads and writes sockets; it dies with the test that started it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace varnel::testing {

class PictureServer {
 public:
  PictureServer(const std::string& path, const std::string& bytes, const char* type) {
    const std::string found = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
                              "\r\nContent-Length: " + std::to_string(bytes.size()) +
                              "\r\nConnection: close\r\n\r\n" + bytes;
    const std::string missing =
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // The trailing space ends the match at the whole path: for "/a.png", a request for "/a.png2"
    // or "/a.png?x" gets the 404.
    const std::string requestLine = "GET " + path + " ";
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address still has port 0, so bind lets the kernel pick a free one and getsockname reads
    // it back. If a step fails, port() stays 0 and no child exists.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      static char request[4096];
      for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        std::size_t got = 0;
        // A request may arrive in pieces, so reading goes on to the blank line that ends the
        // headers; one byte stays free for the terminator strstr needs.
        while (got < sizeof request - 1) {
          const ssize_t n = ::read(client, request + got, sizeof request - 1 - got);
          if (n <= 0) break;
          got += static_cast<std::size_t>(n);
          request[got] = 0;
          if (std::strstr(request, "\r\n\r\n")) break;
        }
        // The length check comes first because the static buffer still holds bytes of earlier
        // requests, which a shorter one could otherwise match.
        const bool known = got >= requestLine.size() &&
                           std::memcmp(request, requestLine.data(), requestLine.size()) == 0;
        const std::string& answer = known ? found : missing;
        std::size_t sent = 0;
        // write may take only part of a large answer, so the rest is sent from where it stopped.
        while (sent < answer.size()) {
          const ssize_t n = ::write(client, answer.data() + sent, answer.size() - sent);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
        ::close(client);
      }
    }
    ::close(listener);
  }
  ~PictureServer() {
    // Without this check, a pid_ of -1 would make kill signal every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  PictureServer(const PictureServer&) = delete;
  PictureServer& operator=(const PictureServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The path is appended as it stands, so it must begin with a slash; an unknown one gives a URL
  // that answers 404.
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace varnel::testing
