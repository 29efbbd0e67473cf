// varnel-sim end to end: seeded games checked record by record, and the same bytes for the same
// seed whatever the number of processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct SimRun {
  int exitStatus = -1;
  std::string stderrText;
};

class Simulator : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("varnel-sim-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  SimRun Run(std::vector<std::string> args) {
    std::string program = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-sim";
    fs::path errPath = Path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    SimRun run;
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.stderrText = Read(errPath);
    return run;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
};

TEST_F(Simulator, SeededGamesPassTheRecordCheckAndRepeatByteForByte) {
  // The property run: twenty games, every record checked, in four processes.
  SimRun checked = Run({"--games", "20", "--seed", "5", "--check", "--jobs", "4", "--out",
                        Path("four.jsonl").string()});
  ASSERT_EQ(checked.exitStatus, 0) << checked.stderrText;
  EXPECT_NE(checked.stderrText.find("20 games"), std::string::npos) << checked.stderrText;
  EXPECT_NE(checked.stderrText.find("checked: 20 records, 0 with problems"), std::string::npos)
      << checked.stderrText;
  EXPECT_NE(checked.stderrText.find("games per second"), std::string::npos);
  auto four = Lines(Read(Path("four.jsonl")));
  ASSERT_EQ(four.size(), 20u);

  // One process, twice: the same bytes, and the same as the four processes gave.
  ASSERT_EQ(Run({"--games", "6", "--seed", "5", "--out", Path("a.jsonl").string()}).exitStatus, 0);
  ASSERT_EQ(Run({"--games", "6", "--seed", "5", "--out", Path("b.jsonl").string()}).exitStatus, 0);
  std::string once = Read(Path("a.jsonl"));
  EXPECT_EQ(once, Read(Path("b.jsonl")));
  EXPECT_EQ(Lines(once), std::vector<std::string>(four.begin(), four.begin() + 6));

  // A game replays alone from its index.
  ASSERT_EQ(
      Run({"--games", "2", "--first", "13", "--seed", "5", "--out", Path("replay.jsonl").string()})
          .exitStatus,
      0);
  EXPECT_EQ(Lines(Read(Path("replay.jsonl"))),
            std::vector<std::string>(four.begin() + 13, four.begin() + 15));
}

TEST_F(Simulator, RefusesBadOptions) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--jobs", "0"},
                                             {"--games", "ten"},
                                             {"--source", "nowhere"},
                                             {"--frobnicate"},
                                             {"--out"}}) {
    SimRun run = Run(args);
    EXPECT_EQ(run.exitStatus, 2) << args.front();
    EXPECT_NE(run.stderrText.find("varnel-sim: "), std::string::npos) << run.stderrText;
  }
  SimRun unwritable = Run({"--games", "1", "--out", Path("missing/dir/x.jsonl").string()});
  EXPECT_EQ(unwritable.exitStatus, 1);
}

}  // namespace
