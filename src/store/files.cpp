#include "store/files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fd_write.h"
#include "base/text.h"
#include "store/folder.h"

namespace velk {
namespace {

constexpr int kMaxBackups = 1000;

std::string error_text() { return std::strerror(errno); }

// Why a link cannot be read or written: its target (a disk not mounted, say) is not there.
std::string missing_target(const std::string& link) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  std::string to = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  // The end of a long path says most, and the notice has one row for it.
  if (to.size() > 40) to = "..." + to.substr(to.size() - 37);
  return "the link's target " + (to.empty() ? "" : to + " ") + "is missing";
}

// Reads an open file and closes it.
Files::Content read_open(int fd, std::size_t limit) {
  Files::Content c;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    c.error = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return c;
  }
  c.size = static_cast<std::uint64_t>(st.st_size);
  // Read straight into the text, one more byte than the limit so that a longer file shows.
  c.bytes.resize(std::min<std::uint64_t>(c.size, limit) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == c.bytes.size()) c.bytes.resize(std::min<std::size_t>(limit + 1, 2 * c.bytes.size()));
    if (got == limit + 1) break;
    ssize_t n = ::read(fd, c.bytes.data() + got, c.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      c.error = error_text();
      c.bytes.clear();
      ::close(fd);
      return c;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  c.truncated = got > limit;
  c.bytes.resize(std::min(got, limit));
  ::close(fd);
  c.status = Files::Read::kOk;
  return c;
}

// A file of the folder as it stands, not followed if it has become a link.
Files::Content read_at(int dir_fd, const std::string& name, std::size_t limit) {
  int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd >= 0) return read_open(fd, limit);
  Files::Content c;
  c.status = errno == ENOENT ? Files::Read::kMissing : Files::Read::kFailed;
  c.error = errno == ELOOP ? "it is a symbolic link" : error_text();
  return c;
}

// A folder the user may not write in, or nobody may.
bool unwritable_folder(int e) { return e == EACCES || e == EPERM || e == EROFS; }

// A folder that cannot have hard links in it, or not to this file.
bool no_hard_link(int e) { return e == EXDEV || e == EPERM || e == EMLINK || e == ENOTSUP || e == EOPNOTSUPP; }

std::string numbered(std::string_view as, int n) {
  return n == 0 ? std::string(as) : std::string(as) + "." + std::to_string(n);
}

}  // namespace

Files::Files(std::string dir, LockWait wait) : dir_(std::move(dir)), wait_(std::move(wait)) {}

Files::~Files() = default;

struct Files::Target {
  std::string folder, name;
  std::string error;  // why it cannot be stored: a link whose target is missing, say
};

std::string Files::path(std::string_view name) const {
  std::string p = dir_;
  if (!p.empty() && p.back() != '/') p += '/';
  p += name;
  return p;
}

std::string Files::shown_path(std::string_view name) const {
  return dir_.empty() || dir_ == "." ? printable(name) : printable(path(name));
}

Files::Content Files::read(std::string_view name, std::size_t limit) const {
  const std::string p = path(name);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) return read_open(fd, limit);
  const int e = errno;
  Content c;
  struct stat st {};
  if ((e == ENOENT || e == ENOTDIR) && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    c.error = missing_target(p);
    return c;
  }
  c.status = e == ENOENT ? Read::kMissing : Read::kFailed;
  c.error = std::strerror(e);
  return c;
}

Files::Content Files::read_here(std::string_view name, std::size_t limit) const {
  Folder folder(dir_.empty() ? "." : dir_);
  if (!folder.ok()) return {Read::kFailed, {}, false, 0, folder.error()};
  return read_at(folder.fd(), std::string(name), limit);
}

bool Files::unchanged_since(const Content& now, const Content& seen) {
  if (now.status != seen.status) return false;
  if (now.status == Read::kMissing) return true;
  return now.status == Read::kOk && now.bytes == seen.bytes && now.truncated == seen.truncated && now.size == seen.size;
}

Files::Target Files::target(std::string_view name) const {
  const std::string p = path(name);
  Target t{dir_.empty() ? "." : dir_, std::string(name), {}};
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return t;
  char* real = ::realpath(p.c_str(), nullptr);
  if (!real) {
    t.error = errno == ENOENT || errno == ENOTDIR ? missing_target(p) : error_text();
    return t;
  }
  const std::string r(real);
  std::free(real);
  const std::size_t slash = r.rfind('/');
  t.folder = slash == 0 ? "/" : r.substr(0, slash);
  t.name = r.substr(slash + 1);
  return t;
}

bool Files::write_all(int fd, std::string_view bytes) { return velk::write_all(fd, bytes); }

int Files::sync_folder(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int Files::sync_file(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int Files::unlink_at(int dir_fd, const char* name) { return ::unlinkat(dir_fd, name, 0) == 0 ? 0 : errno; }

int Files::rename_at(int from_fd, const char* from, int to_fd, const char* to) {
  return ::renameat(from_fd, from, to_fd, to) == 0 ? 0 : errno;
}

std::string Files::folder_flush_error(int folder_fd) {
  const int e = sync_folder(folder_fd);
  // A file system that cannot flush a folder at all (EINVAL, ENOTSUP) holds nothing back by
  // it, so that counts as flushed; any other failure may have lost the rename.
  if (e == 0 || e == EINVAL || e == ENOTSUP || e == EOPNOTSUPP) return {};
  return std::strerror(e);
}

void Files::sweep_temporaries_once(Folder& folder, const std::string& folder_path, std::string_view name) {
  // Once a run: what killed writers left waits at most until the next run, and a folder of
  // thousands of files is not read through on every save.
  if (swept_.insert(folder_path + '/' + std::string(name)).second) folder.remove_stale_temporaries(name);
}

std::string Files::write_temporary(Folder& folder, std::string_view name, std::string_view bytes,
                                   const struct stat* like, std::string& made) {
  // Private until its bits are the old file's: whoever opened it meanwhile could read on.
  const int fd = folder.create_temporary(name, like ? 0600 : 0666, made);
  if (fd < 0) return unwritable_folder(errno) ? "its folder cannot be written (" + error_text() + ")" : error_text();
  bool ok = write_all(fd, bytes);
  if (ok && like) {
    // The old group only where the user may give it (EPERM otherwise: the new file keeps the
    // group it was made with); where the bits cannot be set it stays private, losing nothing.
    if (::fchown(fd, static_cast<uid_t>(-1), like->st_gid) != 0 && errno != EPERM) ok = false;
    ok = ok && (::fchmod(fd, like->st_mode & 07777) == 0 || errno == EPERM);
  }
  if (ok) {
    if (const int synced = sync_file(fd); synced != 0) {
      errno = synced;
      ok = false;
    }
  }
  std::string e = ok ? std::string() : error_text();
  if (::close(fd) != 0 && e.empty()) e = error_text();
  if (!e.empty()) unlink_at(folder.fd(), made.c_str());
  return e;
}

std::string Files::keep_backup(Folder& from, const std::string& name, std::string_view as, std::string& kept) {
  const std::string beside_path = dir_.empty() ? "." : dir_;
  Folder beside(beside_path);
  if (!beside.ok()) return beside.error();
  sweep_temporaries_once(beside, beside_path, as);
  struct stat old {};
  if (::fstatat(from.fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return error_text();
  // A second name for the old file keeps its bytes, mode and owner at no cost; the rename
  // that follows leaves it the only one.
  for (int n = 0; n < kMaxBackups; ++n) {
    const std::string candidate = numbered(as, n);
    const int linked = link_at(from.fd(), name.c_str(), beside.fd(), candidate.c_str());
    if (linked == 0) {
      kept = candidate;
      return folder_flush_error(beside.fd());
    }
    if (no_hard_link(linked)) return copy_as_backup(from, name, beside, as, kept);
    if (linked != EEXIST) return std::strerror(linked);
    // Kept already, by a store that ended before its rename.
    struct stat there {};
    if (::fstatat(beside.fd(), candidate.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == old.st_dev &&
        there.st_ino == old.st_ino) {
      kept = candidate;
      return {};
    }
  }
  return "there are " + std::to_string(kMaxBackups) + " backups already";
}

int Files::link_at(int from_fd, const char* from, int to_fd, const char* to) {
  return ::linkat(from_fd, from, to_fd, to, 0) == 0 ? 0 : errno;
}

std::string Files::copy_as_backup(Folder& from, const std::string& name, Folder& to, std::string_view as,
                                  std::string& kept) {
  int src = ::openat(from.fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (src < 0) return error_text();
  struct stat old {};
  if (::fstat(src, &old) != 0) {
    std::string e = error_text();
    ::close(src);
    return e;
  }
  Content c = read_open(src, static_cast<std::size_t>(-1) / 2);
  if (c.status != Read::kOk) return c.error;
  std::string tmp;
  if (std::string e = write_temporary(to, as, c.bytes, &old, tmp); !e.empty()) return e;
  return place_as_backup(to, tmp, as, kept);
}

std::string Files::place_as_backup(Folder& to, const std::string& tmp, std::string_view as, std::string& kept) {
  std::string e;
  for (int n = 0; e.empty() && kept.empty() && n < kMaxBackups; ++n) {
    const std::string candidate = numbered(as, n);
    // Under a name of its own only if that name is free: an earlier backup stays as it is.
    int r = ::linkat(to.fd(), tmp.c_str(), to.fd(), candidate.c_str(), 0);
    if (r != 0 && no_hard_link(errno))
      r = ::renameat2(to.fd(), tmp.c_str(), to.fd(), candidate.c_str(), RENAME_NOREPLACE);
    if (r == 0)
      kept = candidate;
    else if (errno != EEXIST)
      e = error_text();
  }
  unlink_at(to.fd(), tmp.c_str());
  if (!e.empty()) return e;
  if (kept.empty()) return "there are " + std::to_string(kMaxBackups) + " backups already";
  return folder_flush_error(to.fd());
}

Stored Files::under_lock(std::string_view name, const std::function<Stored(Folder&, const Target&)>& act) {
  const Target t = target(name);
  if (!t.error.empty()) return {Stored::Outcome::kFailed, t.error};
  std::unique_ptr<Folder> opened = std::make_unique<Folder>(t.folder);
  if (!opened->ok()) return {Stored::Outcome::kFailed, opened->error()};
  Folder* held = held_folder(*opened);
  if (!held) {
    std::function<void()> waiting;
    if (wait_.waiting) waiting = [&] { wait_.waiting(shown_path(name)); };
    if (std::string e = opened->lock(wait_.patience, LockWait::kQuiet, waiting); !e.empty())
      return {Stored::Outcome::kFailed, e};
    if (holds_ > 0) {
      held_.push_back(std::move(opened));
      held = held_.back().get();
    }
  }
  return act(held ? *held : *opened, t);
}

Stored Files::store(std::string_view name, std::string_view bytes, const StoreOptions& how) {
  if (!how.follow_link) {
    struct stat st {};
    if (::lstat(path(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return {Stored::Outcome::kFailed, "it is a symbolic link"};
  }
  return under_lock(name, [&](Folder& folder, const Target& t) { return store_locked(folder, t, bytes, how); });
}

Stored Files::store_locked(Folder& folder, const Target& t, std::string_view bytes, const StoreOptions& how) {
  auto failed = [](std::string why) { return Stored{Stored::Outcome::kFailed, std::move(why)}; };
  sweep_temporaries_once(folder, t.folder, t.name);
  if (how.unchanged && !how.unchanged(read_at(folder.fd(), t.name, how.read_limit)))
    return {Stored::Outcome::kChangedByAnother, "another program changed it since it was read"};

  struct stat old {};
  const bool had_old = ::fstatat(folder.fd(), t.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  // A device, a FIFO or a directory in the file's place is the user's, not a file to replace:
  // a link to /dev/null stays a way to keep nothing.
  if (had_old && !S_ISREG(old.st_mode))
    return failed(S_ISDIR(old.st_mode) ? "it is a directory" : "it is not a regular file");
  std::string tmp;
  if (std::string e = write_temporary(folder, t.name, bytes, had_old ? &old : nullptr, tmp); !e.empty())
    return failed(e);
  std::string kept, e;
  if (had_old && how.backup) e = keep_backup(folder, t.name, *how.backup, kept);
  if (e.empty())
    if (const int renamed = rename_at(folder.fd(), tmp.c_str(), folder.fd(), t.name.c_str()); renamed != 0)
      e = std::strerror(renamed);
  if (!e.empty()) {
    unlink_at(folder.fd(), tmp.c_str());
    // The old file is still in place, so the backup made for it is not needed.
    if (!kept.empty()) unlink_at(AT_FDCWD, path(kept).c_str());
    return failed(e);
  }
  if (std::string why = folder_flush_error(folder.fd()); !why.empty())
    return {Stored::Outcome::kNotDurable, "its folder could not be flushed to disk (" + why + ")", kept};
  return {Stored::Outcome::kStored, {}, kept};
}

Stored Files::under_lock_here(const std::function<Stored(Folder&)>& act) {
  auto opened = std::make_unique<Folder>(dir_.empty() ? "." : dir_);
  if (!opened->ok()) return {Stored::Outcome::kFailed, opened->error()};
  if (Folder* held = held_folder(*opened)) return act(*held);
  if (std::string e = opened->lock(wait_.patience); !e.empty()) return {Stored::Outcome::kFailed, e};
  return act(*opened);
}

Folder* Files::held_folder(const Folder& folder) {
  struct stat want {};
  if (::fstat(folder.fd(), &want) != 0) return nullptr;
  for (const auto& f : held_) {
    struct stat have {};
    if (::fstat(f->fd(), &have) == 0 && have.st_dev == want.st_dev && have.st_ino == want.st_ino) return f.get();
  }
  return nullptr;
}

Files::Hold::Hold(Files& files) : files_(files) { ++files_.holds_; }

std::string Files::Hold::take(std::string_view name) {
  auto folder = std::make_unique<Folder>(files_.dir_.empty() ? "." : files_.dir_);
  if (!folder->ok()) return folder->error();
  if (files_.held_folder(*folder)) return {};
  std::function<void()> waiting;
  if (files_.wait_.waiting) waiting = [&] { files_.wait_.waiting(files_.shown_path(name)); };
  if (std::string e = folder->lock(files_.wait_.patience, LockWait::kQuiet, waiting); !e.empty()) return e;
  files_.held_.push_back(std::move(folder));
  return {};
}

Files::ReadHold::ReadHold(const Files& files, std::string_view name) {
  auto folder = std::make_unique<Folder>(files.dir_.empty() ? "." : files.dir_);
  if (!folder->ok()) return;
  std::function<void()> waiting;
  if (files.wait_.waiting) waiting = [&] { files.wait_.waiting(files.shown_path(name)); };
  if (folder->lock(files.wait_.patience, LockWait::kQuiet, waiting, Folder::Lock::kShared).empty())
    folder_ = std::move(folder);
}

Files::ReadHold::~ReadHold() = default;

Files::Hold::~Hold() {
  // The locks go with the folders' descriptors.
  if (--files_.holds_ == 0) files_.held_.clear();
}

Stored Files::store_backup(std::string_view as, std::string_view bytes) {
  return under_lock_here([&](Folder& folder) -> Stored {
    sweep_temporaries_once(folder, dir_.empty() ? "." : dir_, as);
    std::string tmp, kept;
    if (std::string e = write_temporary(folder, as, bytes, nullptr, tmp); !e.empty())
      return {Stored::Outcome::kFailed, e};
    if (std::string e = place_as_backup(folder, tmp, as, kept); !e.empty()) return {Stored::Outcome::kFailed, e};
    return {Stored::Outcome::kStored, {}, kept};
  });
}

Stored Files::back_up(std::string_view name, std::string_view as) {
  return under_lock(name, [&](Folder& folder, const Target& t) -> Stored {
    struct stat st {};
    if (::fstatat(folder.fd(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? Stored{Stored::Outcome::kStored, {}} : Stored{Stored::Outcome::kFailed, error_text()};
    std::string kept;
    if (std::string e = keep_backup(folder, t.name, as, kept); !e.empty()) return {Stored::Outcome::kFailed, e};
    return {Stored::Outcome::kStored, {}, kept};
  });
}

int Files::rename_no_replace(int from_fd, const char* from, int to_fd, const char* to) {
  return ::renameat2(from_fd, from, to_fd, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

Stored Files::move_aside(std::string_view name, std::string_view as) {
  const std::string own(name);
  return under_lock_here([&](Folder& folder) -> Stored {
    struct stat st {};
    if (::fstatat(folder.fd(), own.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? Stored{Stored::Outcome::kStored, {}} : Stored{Stored::Outcome::kFailed, error_text()};
    for (int n = 0; n < kMaxBackups; ++n) {
      const std::string candidate = numbered(as, n);
      const int e = rename_no_replace(folder.fd(), own.c_str(), folder.fd(), candidate.c_str());
      if (e == 0) {
        if (std::string why = folder_flush_error(folder.fd()); !why.empty())
          return {Stored::Outcome::kNotDurable, "its folder could not be flushed to disk (" + why + ")", candidate};
        return {Stored::Outcome::kStored, {}, candidate};
      }
      if (e != EEXIST) return {Stored::Outcome::kFailed, std::strerror(e)};
    }
    return {Stored::Outcome::kFailed, "there are " + std::to_string(kMaxBackups) + " backups already"};
  });
}

Stored Files::flush(std::string_view name) {
  const Target t = target(name);
  if (!t.error.empty()) return {Stored::Outcome::kFailed, t.error};
  Folder folder(t.folder);
  if (!folder.ok()) return {Stored::Outcome::kFailed, folder.error()};
  if (std::string why = folder_flush_error(folder.fd()); !why.empty())
    return {Stored::Outcome::kNotDurable, "its folder could not be flushed to disk (" + why + ")"};
  return {Stored::Outcome::kStored, {}};
}

Stored Files::remove(std::string_view name) {
  return under_lock(name, [&](Folder& folder, const Target& t) -> Stored {
    if (const int e = unlink_at(folder.fd(), t.name.c_str()); e != 0 && e != ENOENT)
      return {Stored::Outcome::kFailed, std::strerror(e)};
    if (std::string why = folder_flush_error(folder.fd()); !why.empty())
      return {Stored::Outcome::kNotDurable, "its folder could not be flushed to disk (" + why + ")"};
    return {Stored::Outcome::kStored, {}};
  });
}

std::string Files::truncate(std::string_view name) {
  // Without O_NONBLOCK a FIFO in the file's place would hold the program until someone read it;
  // a link is not followed, so that no other file is emptied.
  int fd =
      ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0) return error_text();
  ::close(fd);
  return {};
}

}  // namespace velk
