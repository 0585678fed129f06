#include "commands/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/text.h"
#include "commands/outcome.h"
#include "store/files.h"
#include "store/golfer_name.h"
#include "store/scores_file.h"

namespace velk {
namespace {

// The reading commands promise to write nothing, not even the empty "scores" that a first
// load makes.
class ReadOnlyFiles : public Files {
 public:
  using Files::Files;
  using Files::store;
  Stored store(std::string_view, std::string_view, const Replace&) override {
    return {Stored::Outcome::kFailed, "not written"};
  }
};

// The import stores once: the empty "scores" that a first load makes would be replaced at once
// by the rounds, and each store waits for the disk twice.
class StoreAfterLoad : public Files {
 public:
  using Files::Files;
  void loaded() { loaded_ = true; }
  using Files::store;
  Stored store(std::string_view name, std::string_view bytes, const Replace& how) override {
    return loaded_ ? Files::store(name, bytes, how) : Stored{Stored::Outcome::kFailed, "not written"};
  }

 private:
  bool loaded_ = false;
};

}  // namespace

std::string directory_problem(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (::access(dir.c_str(), X_OK) != 0) return std::strerror(errno);
  return {};
}

std::string scores_path(const std::string& dir) {
  return dir == "." ? ScoresFile::kName : printable(Files(dir).path(ScoresFile::kName));
}

std::optional<History> read_record(const std::string& dir, std::string& error) {
  ReadOnlyFiles files(dir);
  // The loader turns an unreadable file into an empty history; a report of it must not.
  auto probe = files.read(ScoresFile::kName, 1);
  if (probe.status == Files::Read::kFailed) {
    error = probe.error;
    return std::nullopt;
  }
  ScoresFile scores(files);
  return scores.load();
}

Stored update_record(const std::string& dir, const std::function<bool(History&)>& change) {
  // A window of the program may store between the load and the store; the change is then made
  // again on what it stored, so that nothing of either is lost.
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    StoreAfterLoad files(dir);
    ScoresFile scores(files);
    History history = scores.load();
    files.loaded();
    if (!change(history)) return {Stored::Outcome::kStored, ""};
    Stored s = scores.save(history);
    if (s.outcome != Stored::Outcome::kChangedByAnother) return s;
    if (attempt == kTries) return {Stored::Outcome::kChangedByAnother, "another program kept changing it"};
  }
}

std::string stored_golfer_name(const std::string& dir) {
  ReadOnlyFiles files(dir);
  auto name = read_name(files);
  if (!name) return {};
  std::string n = *name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return printable(n);
}

}  // namespace velk
