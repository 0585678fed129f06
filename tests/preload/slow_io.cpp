// Loaded into the program under test (LD_PRELOAD) by the race and kill tests: each flush, rename,
// link and removal of a file waits a while first, so that a kill aimed at a save lands between
// its writes rather than after them. VELK_SLOW_IO_MAX_US bounds the wait (default 3000).
// VELK_SLOW_IO_HOLD_SCORES=N: the Nth rename onto a file named "scores" never ends, so that a kill
// after that store's temporary file is written lands before its rename, whatever the machine.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

unsigned max_wait_us() {
  static const unsigned most = [] {
    const char* v = std::getenv("VELK_SLOW_IO_MAX_US");
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 3000u;
  }();
  return most;
}

void wait_a_while() {
  static std::atomic<std::uint64_t> state{static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull};
  std::uint64_t x = state.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  const unsigned most = max_wait_us();
  if (most == 0) return;
  const unsigned us = static_cast<unsigned>((x ^ (x >> 31)) % most);
  timespec t{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  ::nanosleep(&t, nullptr);
}

void hold_if_nth_onto_scores(const char* to) {
  static const unsigned nth = [] {
    const char* v = std::getenv("VELK_SLOW_IO_HOLD_SCORES");
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 0u;
  }();
  if (nth == 0) return;
  const char* slash = std::strrchr(to, '/');
  if (std::strcmp(slash ? slash + 1 : to, "scores") != 0) return;
  static std::atomic<unsigned> seen{0};
  if (seen.fetch_add(1) + 1 != nth) return;
  for (;;) ::pause();
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  wait_a_while();
  return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  wait_a_while();
  return next<int (*)(int)>("fdatasync")(fd);
}

int rename(const char* from, const char* to) {
  hold_if_nth_onto_scores(to);
  wait_a_while();
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  hold_if_nth_onto_scores(to);
  wait_a_while();
  return next<int (*)(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  hold_if_nth_onto_scores(to);
  wait_a_while();
  return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(from_dir, from, to_dir, to, flags);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  wait_a_while();
  return next<int (*)(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  wait_a_while();
  return next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags) {
  wait_a_while();
  return next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

}  // extern "C"
