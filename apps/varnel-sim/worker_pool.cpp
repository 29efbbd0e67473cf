/*
 * Runs one child process per argument list, all side by side, and returns what each wrote to
 * stdout with its exit status. It works in three phases: start the workers with a pipe each, read
 * the pipes until all are closed, then reap the processes. The vectors results, pids and fds share
 * the index w, and a worker that failed to start keeps -1 in the last two, so later phases pass
 * over it.
 */
#include "apps/varnel-sim/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace varnel::sim {

std::vector<WorkerResult> RunWorkers(const std::string& program,
                                     const std::vector<std::vector<std::string>>& argLists) {
  std::vector<WorkerResult> results(argLists.size());
  std::vector<pid_t> pids(argLists.size(), -1);
  std::vector<int> fds(argLists.size(), -1);
  for (std::size_t w = 0; w < argLists.size(); ++w) {
    int pipeFds[2];
    // Close-on-exec, so no worker holds another's pipe open; dup2 clears it on the worker's 1.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      std::fprintf(stderr, "varnel-sim: pipe: %s\n", std::strerror(errno));
      continue;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<std::string> args = {program};
    args.insert(args.end(), argLists[w].begin(), argLists[w].end());
    // These pointers lead into the strings of args, which must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's copy of the write end has to be closed as well, or read would never report end
    // of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
      std::fprintf(stderr, "varnel-sim: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
      ::close(pipeFds[0]);
      continue;
    }
    pids[w] = pid;
    fds[w] = pipeFds[0];
  }

  // Drain every pipe as it fills, so no worker blocks on a full pipe.
  std::size_t open = 0;
  for (int fd : fds) open += fd >= 0 ? 1 : 0;
  char buffer[1 << 16];
  while (open > 0) {
    std::vector<pollfd> polls;
    std::vector<std::size_t> owners;
    for (std::size_t w = 0; w < fds.size(); ++w) {
      if (fds[w] < 0) continue;
      polls.push_back({fds[w], POLLIN, 0});
      owners.push_back(w);
    }
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "varnel-sim: poll: %s\n", std::strerror(errno));
      break;
    }
    for (std::size_t i = 0; i < polls.size(); ++i) {
      // Any event counts, not just POLLIN: a worker that exits may raise POLLHUP alone, and the
      // read then returns 0.
      if (polls[i].revents == 0) continue;
      std::size_t w = owners[i];
      ssize_t n = ::read(fds[w], buffer, sizeof buffer);
      if (n > 0) {
        results[w].output.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[w]);
        fds[w] = -1;
        --open;
      }
    }
  }
  // Descriptors remain open here only if poll failed; closing them keeps a worker from blocking on
  // a full pipe while waitpid waits for it.
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  for (std::size_t w = 0; w < pids.size(); ++w) {
    if (pids[w] < 0) continue;
    int status = 0;
    while (::waitpid(pids[w], &status, 0) < 0 && errno == EINTR) {
    }
    results[w].exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return results;
}

}  // namespace varnel::sim
