/*
 * Keeps one GameRecorder at a time and hands it to TableRecording, whose game-end sink calls back
 * here. Each finished game is appended as one JSON line, then a fresh recorder takes over.
 * TableRecording gets only a plain pointer, so it must be told whenever the recorder changes or
 * goes away.
 */
#include "apps/varnel/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/table/table_recording.h"

namespace varnel {

bool TakeSavedGameOptions(std::vector<std::string>& args, bool& resume, std::string& recordPath,
                          std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--resume") {
      resume = true;
    } else if (args[i] == "--record") {
      if (i + 1 >= args.size()) {
        error = "--record takes the file to append game records to";
        return false;
      }
      recordPath = args[++i];
    } else {
      rest.push_back(args[i]);
    }
  }
  args = std::move(rest);
  return true;
}

RecordFile::RecordFile(std::filesystem::path path, std::uint64_t seed)
    : path_(std::move(path)), seed_(seed) {}

RecordFile::~RecordFile() {
  // The sink captures this, so both links are cut before the members are destroyed.
  TableRecording::SetGameEndSink(nullptr);
  TableRecording::SetRecorder(nullptr);
}

bool RecordFile::Open(std::string& error) {
  // Opened only to prove the path can be written, then closed. O_APPEND without O_TRUNC leaves
  // earlier records alone.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  recorder_ = std::make_unique<GameRecorder>(games_, seed_);
  TableRecording::SetRecorder(recorder_.get());
  TableRecording::SetGameEndSink([this] { WriteFinishedGame(); });
  return true;
}

void RecordFile::WriteFinishedGame() {
  const std::string line = GameRecordToJson(recorder_->record()) + "\n";
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  if (written) {
    written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // fsync stands first in the condition, so it runs even after a short write.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
  }
  if (!written) VLOG_WARN("game record: cannot append to " << path_.string());
  if (engine::Trace::Enabled()) {
    engine::Trace::Emit("game-recorded", std::to_string(recorder_->record().game));
  }
  // The next game on this table starts a record of its own.
  recorder_ = std::make_unique<GameRecorder>(++games_, seed_);
  TableRecording::SetRecorder(recorder_.get());
}

}  // namespace varnel
