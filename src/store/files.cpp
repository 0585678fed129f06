#include "store/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fd_write.h"

namespace velk {
namespace {

std::string error_text() { return std::strerror(errno); }

void sync_dir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: some file systems refuse fsync on a directory
  ::close(fd);
}

}  // namespace

std::string Files::path(std::string_view name) const {
  std::string p = dir_;
  if (!p.empty() && p.back() != '/') p += '/';
  p += name;
  return p;
}

Files::Content Files::read(std::string_view name, std::size_t limit) const {
  Content c;
  int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    c.status = errno == ENOENT ? Read::kMissing : Read::kFailed;
    c.error = error_text();
    return c;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    c.error = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return c;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      c.error = error_text();
      ::close(fd);
      return c;
    }
    if (n == 0) break;
    std::size_t room = limit - c.bytes.size();
    if (static_cast<std::size_t>(n) > room) {
      c.bytes.append(buf, room);
      c.truncated = true;
      break;
    }
    c.bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  c.status = Read::kOk;
  return c;
}

bool Files::write_all(int fd, std::string_view bytes) { return velk::write_all(fd, bytes); }

std::string Files::keep(std::string_view name, std::string_view as) {
  // A hard link keeps the old file's bytes without copying them; the rename makes it appear at
  // once and whole.
  std::string from = path(name), tmp = path(std::string(as) + ".tmp"), to = path(as);
  ::unlink(tmp.c_str());
  if (::link(from.c_str(), tmp.c_str()) != 0) {
    if (errno == ENOENT) return {};
    auto old = read(name, std::string::npos / 2);
    if (old.status == Read::kMissing) return {};
    if (old.status != Read::kOk) return old.error;
    return replace(as, old.bytes);
  }
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    std::string e = error_text();
    ::unlink(tmp.c_str());
    return e;
  }
  return {};
}

std::string Files::replace(std::string_view name, std::string_view bytes,
                           std::optional<std::string_view> keep_old_as) {
  std::string target = path(name), tmp = path(std::string(name) + ".tmp");
  // Whatever a crash or a hand left under the temporary name goes first: opening a FIFO there
  // would wait for a reader, and a link would be written through.
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return error_text();
  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  std::string e = ok ? std::string() : error_text();
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = error_text();
  }
  if (ok && keep_old_as) {
    e = keep(name, *keep_old_as);
    ok = e.empty();
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    e = error_text();
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return e;
  }
  sync_dir(dir_.empty() ? std::string(".") : dir_);
  return {};
}

std::string Files::truncate(std::string_view name) {
  // Without O_NONBLOCK a FIFO in the file's place would hold the program until someone read it;
  // a link is not followed, so that no other file is emptied.
  int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY,
                  0666);
  if (fd < 0) return error_text();
  ::close(fd);
  return {};
}

}  // namespace velk
