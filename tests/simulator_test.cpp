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

TEST_F(Simulator, SeededTableGamesPassTheRecordCheckAndRepeatByteForByte) {
  // The property run: twenty games through the card table, every record checked, in four
  // processes. Eight game seconds a step keep it short; the games are the same at any scale.
  SimRun checked = Run({"--games", "20", "--seed", "5", "--check", "--jobs", "4", "--time-scale",
                        "8", "--out", Path("four.jsonl").string()});
  ASSERT_EQ(checked.exitStatus, 0) << checked.stderrText;
  EXPECT_NE(checked.stderrText.find("20 games from the table source"), std::string::npos)
      << checked.stderrText;
  EXPECT_NE(checked.stderrText.find("checked: 20 records, 0 with problems"), std::string::npos)
      << checked.stderrText;
  EXPECT_NE(checked.stderrText.find("games per second"), std::string::npos);
  auto four = Lines(Read(Path("four.jsonl")));
  ASSERT_EQ(four.size(), 20u);

  // Games 3 to 6 again in one process: the four processes split them 0-4 and 5-9, so games 5
  // and 6 were each the first or second of a fresh process there and the fourth and fifth here.
  SimRun one = Run({"--games", "4", "--first", "3", "--seed", "5", "--time-scale", "8", "--out",
                    Path("one.jsonl").string()});
  ASSERT_EQ(one.exitStatus, 0) << one.stderrText;
  EXPECT_EQ(Lines(Read(Path("one.jsonl"))),
            std::vector<std::string>(four.begin() + 3, four.begin() + 7));
}

TEST_F(Simulator, RulesGamesMergeToTheSameBytesForAnyNumberOfProcesses) {
  std::string files[3];
  const char* jobs[3] = {"1", "1", "4"};
  for (int i = 0; i < 3; ++i) {
    std::string out = Path("rules" + std::to_string(i) + ".jsonl").string();
    SimRun run = Run({"--source", "rules", "--games", "30", "--seed", "9", "--check", "--jobs",
                      jobs[i], "--out", out});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    files[i] = Read(out);
  }
  EXPECT_EQ(Lines(files[0]).size(), 30u);
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[0], files[2]);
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
  SimRun unwritable =
      Run({"--games", "1", "--source", "rules", "--out", Path("missing/dir/x.jsonl").string()});
  EXPECT_EQ(unwritable.exitStatus, 1);
}

}  // namespace
