/*
 * Runs a CUPS scheduler for a test through a bash script, and runs the program against a given
 * printer. start() reads the script's key=value lines into the pid, server, queue and output
 * fields; delivered() polls the output file, and stop() signals the process the pid names. stop()
 * then sets the pid to 0, so the destructor's later call does nothing.
 */
#include "support/cups_env.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "store/files.h"
#include "support/text.h"

extern char** environ;

namespace velk::test {
namespace {

// A process that is gone or only waits to be reaped by someone else.
bool ended(int pid) {
  // Signal 0 only probes. A refusal for lack of permission still means the process exists, so
  // ESRCH alone counts as gone.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The command name may itself hold parentheses, so the last one is sought: in "12 (a) b) Z 1"
  // the state letter stands two places after it.
  std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

}  // namespace

CupsServer::Start CupsServer::start(const std::string& script, std::string& why) {
  const std::string out = dir() + "/setup.out", err = dir() + "/setup.err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string bash = "bash", s = script, d = dir();
  char* argv[] = {bash.data(), s.data(), d.data(), nullptr};
  pid_t child = 0;
  // A safety net only: the scheduler ends by itself if this process dies before stop().
  int rc;
  {
    ScopedEnv lifetime{{"VELK_CUPS_LIFETIME", "60"}};
    rc = ::posix_spawnp(&child, "bash", &fa, nullptr, argv, environ);
  }
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns the error number itself, so rc and not errno is turned into text.
  if (rc != 0) {
    why = "cannot run bash: " + std::string(std::strerror(rc));
    return Start::kUnavailable;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::istringstream lines(read_file(out));
  for (std::string line; std::getline(lines, line);) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "pid")
      pid_ = std::atoi(value.c_str());
    else if (key == "server")
      server_ = value;
    else if (key == "queue")
      queue_ = value;
    else if (key == "output")
      output_ = value;
  }
  why = read_file(err);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && pid_ > 1 && !server_.empty() && !queue_.empty() &&
      !output_.empty())
    return Start::kRunning;
  // A script that failed halfway may already have reported a pid; that process must not outlive
  // the failed start.
  stop();
  if (why.empty()) why = "the set-up script ended with status " + std::to_string(status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 77 ? Start::kUnavailable : Start::kFailed;
}

void CupsServer::stop() {
  // To kill(), 0 means the caller's own group and -1 every process it may signal, so neither may
  // be reached from here.
  if (pid_ <= 1) return;
  // The scheduler runs in a process group of its own, led by the `timeout` that watches it:
  // the whole group goes, filters included. Anything else is signalled alone.
  const bool own_group = ::getpgid(pid_) == pid_ && pid_ != ::getpgrp();
  auto signal_all = [&](int sig) { ::kill(own_group ? -pid_ : pid_, sig); };
  signal_all(SIGTERM);
  // Up to 100 waits of 20 ms give the scheduler about two seconds to end before SIGKILL.
  for (int k = 0; k < 100 && !ended(pid_); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!ended(pid_)) signal_all(SIGKILL);
  pid_ = 0;
}

std::string CupsServer::delivered(std::string_view expected) const {
  std::string got;
  for (int k = 0; k < 250; ++k) {
    got = read_file(output_);
    if (got == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return got;
}

Screen run_with_printer(const std::string& dir, Printer& printer, std::string_view keys) {
  Files files(dir);
  return run_program(files, printer, keys).last_wait;
}

}  // namespace velk::test
