/*
 * Provides the faults that store tests run into: nodes that are not regular files, a disk that
 * fills up, simulated or as a real small tmpfs, and a time limit on hangs. with_small_tmpfs()
 * mounts and runs the body in a forked child, which sends its result back through a pipe.
 */
#include "support/fault_env.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

namespace velk::test {

// create_directory returns false when the directory already stands there, and throws on other
// errors.
const NotAFile kNotFiles[3] = {
    {"a FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0644) == 0; }},
    {"a device", [](const std::string& at) { return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"a directory", [](const std::string& at) { return std::filesystem::create_directory(at); }},
};

bool FullDiskFiles::write_all(int fd, std::string_view bytes) {
  if (!full) return Files::write_all(fd, bytes);
  // With room at 100, a write of 250 bytes puts down 100 and fails. The room is not used up: it
  // applies to each call afresh. errno is set last, since the real write may change it.
  if (bytes.size() > room) {
    Files::write_all(fd, bytes.substr(0, room));
    errno = ENOSPC;
    return false;
  }
  return Files::write_all(fd, bytes);
}

namespace {

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::string> with_small_tmpfs(const std::string& dir, std::size_t bytes,
                                            const std::function<std::string()>& body, std::string& why) {
  int fds[2];
  if (::pipe(fds) != 0) {
    why = errno_text("pipe");
    return std::nullopt;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The first byte tells the parent whether the mount was made.
    std::string out;
    const std::string size = "size=" + std::to_string(bytes);
    // A new namespace can still pass mounts on to the one it was copied from, so everything is
    // made private before the tmpfs is mounted.
    if (::unshare(CLONE_NEWNS) != 0)
      out = "N" + errno_text("unshare(CLONE_NEWNS)");
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      out = "N" + errno_text("mount --make-rprivate /");
    else if (::mount("velk-test", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0)
      out = "N" + errno_text("mount -t tmpfs");
    else
      out = "Y" + body();
    // A pipe may take only part of a long result, so the rest is written in further rounds.
    for (std::string_view rest = out; !rest.empty();) {
      ssize_t n = ::write(fds[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    why = errno_text("fork");
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  // The pipe is read to its end before waitpid: a child with more to say than the pipe holds would
  // otherwise block while the parent waits for it.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (out.empty() || !WIFEXITED(status)) {
    why = "the child did not finish";
    return std::nullopt;
  }
  // After "Y" an empty result is still a result: "Y" alone returns an empty string, not nullopt.
  if (out[0] != 'Y') {
    why = out.substr(1);
    return std::nullopt;
  }
  return out.substr(1);
}

std::string fill_up(const std::string& dir) {
  const std::string path = dir + "/filler";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return path;
  const std::vector<char> block(4096, 'f');
  // A short write still counts as progress; the loop ends only when write returns 0 or an error.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
  return path;
}

HangGuard::HangGuard(unsigned seconds) {
  // An ignored or handled SIGALRM would let a hung process live on, so the default action is
  // restored first.
  std::signal(SIGALRM, SIG_DFL);
  ::alarm(seconds);
}

// A process has a single alarm, so this cancels whichever was set last; guards cannot be nested.
HangGuard::~HangGuard() { ::alarm(0); }

}  // namespace velk::test
