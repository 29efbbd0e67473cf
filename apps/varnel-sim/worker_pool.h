#pragma once
// Child processes of the simulator: each plays its share of the games in an app of its own (the
// table keeps process-wide statics) and writes its records to its stdout, which the parent
// collects whole before merging them in game order.
#include <string>
#include <vector>

namespace varnel::sim {

struct WorkerResult {
  std::string output;   // everything the worker wrote to stdout
  int exitStatus = -1;  // -1 when it could not start or did not exit normally
};

// Starts one process of `program` per argument list, all at once, and waits for all of them.
// Results come back in the order of the argument lists.
std::vector<WorkerResult> RunWorkers(const std::string& program,
                                     const std::vector<std::vector<std::string>>& argLists);

}  // namespace varnel::sim
