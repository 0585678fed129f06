#include "commands/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fd_write.h"
#include "base/text.h"
#include "store/golfer_name.h"
#include "store/scores_file.h"

namespace velk {

std::string directory_problem(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (::access(dir.c_str(), X_OK) != 0) return std::strerror(errno);
  return {};
}

std::string scores_path(const std::string& dir) { return Files(dir).shown_path(ScoresFile::kName); }

RecordRead read_record(const std::string& dir) {
  Files files(dir);
  ScoresFile scores(files);
  RecordRead r;
  r.history = scores.load();
  const ScoresLoad& load = scores.last_load();
  if (load.status == Files::Read::kFailed) r.error = load.unreadable;
  r.lost = lost_lines_text(load, files.shown_path(ScoresFile::kName));
  return r;
}

Stored update_record(const std::string& dir, const LockWait& wait, const std::function<bool(History&)>& change,
                     std::string& lost) {
  // A window of the program may store between the load and the store; the change is then made
  // again on what it stored, so that nothing of either is lost.
  constexpr int kTries = 3;
  Files files(dir, wait);
  for (int attempt = 1;; ++attempt) {
    ScoresFile scores(files);
    History history = scores.load();
    lost = lost_lines_text(scores.last_load(), files.shown_path(ScoresFile::kName));
    if (!change(history)) return {Stored::Outcome::kStored, ""};
    Stored s = scores.save(history);
    if (s.outcome != Stored::Outcome::kChangedByAnother) return s;
    if (attempt == kTries) return {Stored::Outcome::kChangedByAnother, "another program kept changing it"};
  }
}

LockWait command_lock_wait() {
  return {LockWait::kCommand, [](const std::string& shown_path) {
            write_all(STDERR_FILENO, "velk: " + shown_path + ": another program is storing it; waiting up to " +
                                         std::to_string(LockWait::kCommand.count() / 1000) + " s\n");
          }};
}

std::string stored_golfer_name(const std::string& dir) {
  auto name = read_name(Files(dir));
  if (!name) return {};
  std::string n = *name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

}  // namespace velk
