#include "store/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace velk {
namespace {

constexpr std::string_view kTemporary = ".tmp.";
constexpr std::size_t kSuffix = 8;

std::string suffix() {
  std::uint32_t r = 0;
  if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    r = static_cast<std::uint32_t>(t.tv_nsec) ^ (static_cast<std::uint32_t>(::getpid()) << 16);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string s(kSuffix, '0');
  for (std::size_t k = 0; k < kSuffix; ++k) s[k] = kHex[(r >> (4 * k)) & 15];
  return s;
}

}  // namespace

bool is_temporary_of(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + kTemporary.size() + kSuffix || entry.substr(0, name.size()) != name ||
      entry.substr(name.size(), kTemporary.size()) != kTemporary)
    return false;
  for (char c : entry.substr(name.size() + kTemporary.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

Folder::Folder(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) error_ = std::strerror(errno);
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Folder::lock(std::chrono::milliseconds patience, std::chrono::milliseconds quiet,
                         const std::function<void()>& waiting, Lock kind) {
  // The folder rather than the file: the file is replaced by a rename, so a lock on it would
  // stay with the old one, and the folder is there before the first run makes the file. A
  // flock ends with the process that holds it, so a killed writer never leaves it stale.
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + patience;
  bool told = false;
  for (;;) {
    if (::flock(fd_, (kind == Lock::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // File systems that lock no folders (NFS takes a flock as a record lock, which a folder
      // opened for reading cannot have): the store goes on unlocked, and the check of what the
      // file holds still stops another writer's rounds from being dropped in all but a moment.
      if (errno == ENOLCK || errno == EBADF || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) return {};
      return std::strerror(errno);
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return "another program is storing it; try again";
    if (waiting && !told && now - start >= quiet) {
      told = true;
      waiting();
    }
    ::poll(nullptr, 0, 5);
  }
}

void Folder::remove_stale_temporaries(std::string_view name) {
  int dup = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return;
  DIR* d = ::fdopendir(dup);
  if (!d) {
    ::close(dup);
    return;
  }
  // A duplicate shares the descriptor's place in the folder, which an earlier sweep left at its
  // end: every sweep reads the folder from its start.
  ::rewinddir(d);
  // Only the names this program makes: a file of the user's own that looks like one stays.
  while (dirent* e = ::readdir(d))
    if (is_temporary_of(e->d_name, name)) ::unlinkat(fd_, e->d_name, 0);
  ::closedir(d);
}

int Folder::create_temporary(std::string_view name, mode_t mode, std::string& made) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = std::string(name) + std::string(kTemporary) + suffix();
    // Exclusive and not through a link: whatever stands under the name is never written.
    int fd = ::openat(fd_, made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace velk
