#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace velk::fuzz {

// Stops the run with a message; libFuzzer reports the abort as a crash with the input that made it.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "velk fuzz: %s\n", what.c_str());
  std::abort();
}

// A file's bytes; empty when it cannot be read.
inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One directory for all runs of a target, emptied before each run: making one per run would cost
// more than the run. On a memory file system when there is one, so that the store's fsync is free.
class Scratch {
 public:
  Scratch() {
    std::string base;
    if (const char* env = std::getenv("VELK_FUZZ_TMP"))
      base = env;
    else if (::access("/dev/shm", W_OK) == 0)
      base = "/dev/shm";
    else
      base = std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/velk-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) fail("cannot make a scratch directory under " + base);
    path_ = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& path() const { return path_; }
  std::string at(std::string_view name) const { return path_ + "/" + std::string(name); }

  void clean() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
  }
  void put(std::string_view name, std::string_view bytes) const {
    std::ofstream out(at(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + at(name));
  }
  std::optional<std::string> get(std::string_view name) const {
    std::ifstream in(at(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool has(std::string_view name) const { return std::filesystem::exists(at(name)); }

 private:
  std::string path_;
};

}  // namespace velk::fuzz
