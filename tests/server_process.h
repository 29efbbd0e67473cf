#pragma once
// Starts varnel-server as a child process on a free loopback port and stops it again.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace varnel::testing {

class ServerProcess {
 public:
  // Starts the server with `--port 0` and the extra arguments; waits for its listening line.
  explicit ServerProcess(std::vector<std::string> extraArgs = {})
      : ServerProcess(std::move(extraArgs), {}) {}

  // With a data directory, the caller owns it and it outlives the process (for restarts).
  ServerProcess(std::vector<std::string> extraArgs, std::filesystem::path dataDir)
      : ownsDataDir_(dataDir.empty()) {
    dataDir_ = ownsDataDir_ ? std::filesystem::temp_directory_path() /
                                  ("varnel-server-test-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter_++))
                            : std::move(dataDir);
    std::filesystem::create_directories(dataDir_);
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> args = {std::string(VARNEL_BINARY_DIR) + "/bin/varnel-server",
                                     "--port", "0", "--data-dir", dataDir_.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      // A test that dies must not leave its server holding the test runner's output pipe.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    stdout_ = ::fdopen(out[0], "r");
    char line[256];
    if (stdout_ && std::fgets(line, sizeof line, stdout_)) {
      std::string text(line);
      auto colon = text.rfind(':');
      if (text.rfind("varnel-server listening on ", 0) == 0 && colon != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::atoi(text.c_str() + colon + 1));
    }
  }

  ~ServerProcess() {
    Stop();
    std::error_code ec;
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
  }

  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends SIGTERM and waits; the exit status, or -1.
  int Stop() { return Signal(SIGTERM); }
  // Kills the process outright, as a crash or power cut would stop it mid-write.
  void Kill() { Signal(SIGKILL); }

 private:
  int Signal(int signal) {
    if (pid_ <= 0) return exitStatus_;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (stdout_) std::fclose(stdout_);
    stdout_ = nullptr;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus_;
  }

  static inline int counter_ = 0;
  pid_t pid_ = -1;
  std::FILE* stdout_ = nullptr;
  std::uint16_t port_ = 0;
  int exitStatus_ = -1;
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = true;
};

}  // namespace varnel::testing
