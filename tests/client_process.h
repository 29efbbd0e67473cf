#pragma once
// Runs one headless `varnel` as a child process (one device) and collects its trace lines as
// they come, so a test can wait for a line without sleeping; or runs it to its end and collects
// what it printed. A running device's standard input is a pipe that carries the headless
// control's commands.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace varnel::testing {

class ClientProcess {
 public:
  // Starts `varnel` with the given arguments and a data directory: its own, removed at the end,
  // or `dataDir`, which is left as the device left it (a device that is started again).
  explicit ClientProcess(std::vector<std::string> args, std::filesystem::path dataDir = {})
      : ownsDataDir_(dataDir.empty()) {
    dataDir_ = ownsDataDir_ ? std::filesystem::temp_directory_path() /
                                  ("varnel-client-test-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter_++))
                            : std::move(dataDir);
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    std::vector<std::string> argv = {std::string(VARNEL_BINARY_DIR) + "/bin/varnel", "--data-dir",
                                     dataDir_.string()};
    // Tests run without advertising unless they ask for it.
    if (std::find(args.begin(), args.end(), "--ads") == args.end()) {
      argv.push_back("--ads");
      argv.push_back("off");
    }
    argv.insert(argv.end(), args.begin(), args.end());
    int out[2];
    int in[2];
    if (::pipe(out) != 0) return;
    if (::pipe(in) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // A test that dies must not leave its devices running.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::dup2(out[1], 1);
      ::dup2(in[0], 0);
      ::close(out[0]);
      ::close(out[1]);
      ::close(in[0]);
      ::close(in[1]);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    commands_ = in[1];
    reader_ = std::thread([this, fd = out[0]] { Read(fd); });
  }

  ~ClientProcess() {
    if (commands_ >= 0) ::close(commands_);
    Kill(SIGTERM);
    if (reader_.joinable()) reader_.join();
    std::error_code ec;
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
  }

  // Sends `signal` and waits for the process to end (SIGKILL: the device dies on the spot).
  void Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Waits up to `seconds` of real time until `count` lines of the trace kind `kind` have come.
  bool WaitForCount(const std::string& kind, std::size_t count, double seconds) {
    const std::string marker = " " + kind + " ";
    std::unique_lock<std::mutex> lock(mutex_);
    bool reached = false;
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
      std::size_t seen = 0;
      for (auto& line : lines_)
        seen += line.rfind("T ", 0) == 0 && line.find(marker) != std::string::npos;
      reached = seen >= count;
      return reached || done_;
    });
    return reached;
  }

  // Sends one line of the headless control (a command) to the device.
  void Command(const std::string& line) {
    const std::string text = line + "\n";
    ::signal(SIGPIPE, SIG_IGN);  // a device that is gone ends its input, not the test
    if (commands_ >= 0 && ::write(commands_, text.data(), text.size()) < 0) {
      ::close(commands_);
      commands_ = -1;
    }
  }

  // The first line holding `text`, waiting up to `seconds` of real time for it.
  std::optional<std::string> WaitFor(const std::string& text, double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::string> found;
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
      for (auto& line : lines_)
        if (line.find(text) != std::string::npos) {
          found = line;
          return true;
        }
      return done_;
    });
    return found;
  }

  // The lines read so far whose trace kind is `kind`, without the time stamp.
  std::vector<std::string> Lines(const std::string& kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    const std::string marker = " " + kind + " ";
    for (auto& line : lines_)
      if (auto at = line.find(marker); line.rfind("T ", 0) == 0 && at != std::string::npos)
        out.push_back(line.substr(at + 1));
    return out;
  }

  // The game time stamped on the last trace line read (of the kind `kind`, or of any kind when
  // it is empty); nothing before the first.
  std::optional<double> LastTime(const std::string& kind = {}) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string marker = " " + kind + " ";
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
      if (line->rfind("T ", 0) != 0) continue;
      if (!kind.empty() && line->find(marker) == std::string::npos) continue;
      char* end = nullptr;
      const double stamp = std::strtod(line->c_str() + 2, &end);
      if (end != line->c_str() + 2) return stamp;
    }
    return std::nullopt;
  }

  // Where the device keeps its preferences and its installation id.
  const std::filesystem::path& dataDir() const { return dataDir_; }

  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (auto& line : lines_) all += line + "\n";
    return all;
  }

 private:
  void Read(int fd) {
    std::FILE* in = ::fdopen(fd, "r");
    char buf[4096];
    while (in && std::fgets(buf, sizeof buf, in)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      changed_.notify_all();
    }
    if (in) std::fclose(in);
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }

  static inline int counter_ = 0;
  bool ownsDataDir_ = true;
  pid_t pid_ = -1;
  int commands_ = -1;
  std::filesystem::path dataDir_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool done_ = false;
};

// A device that has logged in before as a guest, under the given player name (the menu then
// logs in behind its splash, with no one at the guest window).
inline void WriteSavedLogin(const std::filesystem::path& dataDir, const std::string& name) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "preferences.json")
      << "{\"format\":1,\"ints\":{\"1\":1,\"isLoggedIn\":1,\"defaultLangSelected\":1},"
         "\"strings\":{\"playerName\":\"" +
             name + "\",\"loginType\":\"Guest\"}}";
}

struct ClientRun {
  std::string out;  // stdout and stderr together
  int status = -1;  // as pclose gives it
};

// Runs `varnel` with the arguments to its end.
inline ClientRun RunClient(const std::string& args) {
  // Tests run without advertising unless they ask for it.
  const std::string ads = args.find("--ads") == std::string::npos ? "--ads off " : "";
  std::string cmd = std::string(VARNEL_BINARY_DIR) + "/bin/varnel " + ads + args + " 2>&1";
  ClientRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

// A headless device that plays its own seat by the autopilot, online against the server on
// `port` at a time scale, tracing and recording its games in `record`; `more` follows.
inline std::vector<std::string> AutopilotDeviceArgs(int port, const std::string& timeScale,
                                                    const std::string& record,
                                                    const std::vector<std::string>& more) {
  std::vector<std::string> args = {"--headless",
                                   "--trace",
                                   "--autopilot",
                                   "--seconds",
                                   "100000",
                                   "--time-scale",
                                   timeScale,
                                   "--record",
                                   record,
                                   "--server",
                                   "127.0.0.1:" + std::to_string(port)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

}  // namespace varnel::testing
