/*
 * Checks what a user receives: the installed tree, the Debian package and the manual page. The
 * tests start the real tools (cmake, cpack, dpkg-deb, gzip, groff) through one child-process
 * helper and judge their exit status and captured output. A single table of installed files gives
 * both the expected names and the expected contents, so the install test and the package test hold
 * to the same list. The package test then starts the extracted program in a virtual terminal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/text.h"
#include "support/vterm_session.h"

extern char** environ;

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::VtermSession;

// The files a user of the program gets, relative to the prefix, and where each comes from: the
// sources, or the build tree for what is made at configuration time.
const std::map<std::string, std::string> kInstalled = {
    {"bin/velk", ""},
    {"share/man/man1/velk.1.gz", "docs/velk.1"},
    {"share/doc/velk/copyright", "docs/copyright"},
    {"share/doc/velk/changelog.gz", "build:changelog"},
    {"share/doc/velk/tees.csv", "docs/tees.csv"},
};

// A "build:" entry is read from the build tree: the mark is six characters long, so
// "build:changelog" becomes "changelog" there. The program's empty entry is not meant to come
// here; expect_installed_contents handles it first.
std::string source(const std::string& rel) {
  if (rel.starts_with("build:")) return read_file(fs::path(VELK_BUILD_DIR) / rel.substr(6));
  return test::source_file(rel);
}

// Tries the PATH directories in order and returns the first hit. An empty entry stands for the
// current directory, as it does in a shell.
std::optional<std::string> on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    fs::path p = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return std::nullopt;
}

struct Ran {
  // It also stays -1 when the pipes or the command could not be started, so a comparison with 0
  // covers those cases too.
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string all;  // standard output and error, interleaved, for failure messages
};

// Runs a command (no shell) in `dir`, stdin from /dev/null; its stderr goes to `all` only.
Ran run(const std::vector<std::string>& argv, const std::string& dir) {
  Ran r;
  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 below
  // lose the flag and are what the command writes to.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  // The spawn call wants writable char pointers, so they point into this copy. It must not be
  // resized once the pointers are taken, and must outlive the call.
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = -1;
  // A bare name such as "gzip" is looked up on PATH, while a name with a slash is used as it is.
  // Errors come back as the return value.
  int spawned = ::posix_spawnp(&pid, cargs[0], &fa, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  ::close(err[1]);
  // Both pipes are read as data comes, so neither can fill up and stall the child.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // Counts the pipes that have not reached end of file. That end can come only because the parent
  // closed its own write ends above; with them open the loop would wait forever.
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        if (k == 0) r.out.append(buf, static_cast<std::size_t>(n));
        // Interleaving follows the order of reading: when both pipes are ready in one pass,
        // standard output goes first.
        r.all.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop. The
        // descriptor itself is closed through out[0] or err[0] afterwards.
        fds[k].fd = -1;
        --open;
      }
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  // With no child holding the write ends, both pipes ended at once, and there is no process to
  // wait for.
  if (spawned != 0) {
    r.all = "could not start " + argv[0];
    return r;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// On failure the reason takes the place of the contents, so the caller's comparison fails and
// shows it.
std::string gunzip(const fs::path& p) {
  Ran r = run({"gzip", "-dc", p.string()}, "/");
  return r.status == 0 ? r.out : "(gzip -dc failed: " + r.all + ")";
}

// Every file that is not a directory, relative to `root`.
std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
  return out;
}

// The prefix is joined as plain text and needs its own trailing slash: "./usr/" gives
// "./usr/bin/velk".
std::set<std::string> installed_names(const std::string& prefix) {
  std::set<std::string> out;
  for (const auto& [name, from] : kInstalled) out.insert(prefix + name);
  return out;
}

// The installed files hold what the sources hold, and the program is an executable.
void expect_installed_contents(const fs::path& root, const std::string& prefix) {
  for (const auto& [name, from] : kInstalled) {
    fs::path p = root / (prefix + name);
    // An empty source marks the program, which has no source text to compare with. The .gz files
    // are compared unpacked, since their sources are plain text.
    if (from.empty()) {
      EXPECT_EQ(::access(p.c_str(), X_OK), 0) << p;
    } else if (name.ends_with(".gz")) {
      EXPECT_EQ(gunzip(p), source(from)) << p;
    } else {
      EXPECT_EQ(read_file(p), source(from)) << p;
    }
  }
}

TEST(Install, PutsTheProgramItsManualTheCopyrightAndTheChangelogUnderThePrefix) {
  TempDir prefix;
  Ran r = run({VELK_CMAKE_COMMAND, "--install", VELK_BUILD_DIR, "--prefix", prefix.path()}, prefix.path());
  ASSERT_EQ(r.status, 0) << r.all;
  EXPECT_EQ(files_under(prefix.path()), installed_names(""));
  expect_installed_contents(prefix.path(), "");
}

// On a machine with only the build packages: GoogleTest is not there (as if not installed).
TEST(Configure, WithoutTheTestLibrariesTheProgramStillBuildsAndALineSaysWhatBringsThem) {
  TempDir build;
  Ran r = run({VELK_CMAKE_COMMAND, "-S", VELK_SOURCE_DIR, "-B", build.path(), "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"},
              build.path());
  EXPECT_EQ(r.status, 0) << r.all;
  // The [^\n]* parts keep both package names on the same line as the message.
  std::regex says("velk: the tests are not built;[^\n]*libgtest-dev[^\n]*libvterm-dev");
  EXPECT_TRUE(std::regex_search(r.all, says)) << r.all;

  // When the tests are asked for outright, the same missing library must make configuration fail.
  TempDir required;
  Ran strict = run({VELK_CMAKE_COMMAND, "-S", VELK_SOURCE_DIR, "-B", required.path(), "-DVELK_TESTS=ON",
                    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"},
                   required.path());
  EXPECT_NE(strict.status, 0) << strict.all;
}

// A failing tool is recorded but does not stop the caller, which goes on with whatever was
// printed.
std::string dpkg_deb(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  Ran r = run(argv, "/");
  EXPECT_EQ(r.status, 0) << r.all;
  return r.out;
}

void expect_file_list(const std::string& tool, const std::string& deb) {
  std::string listing = dpkg_deb(tool, {"-c", deb});
  std::set<std::string> files;
  std::map<std::string, std::string> modes, owners;
  std::stringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::stringstream fields(line);
    std::string mode, owner, size, day, time, path;
    // A line such as "-rw-r--r-- root/root 512 2024-01-01 00:00 ./usr/bin/velk" splits at blanks
    // into these six, so a path must hold no spaces. Directories, whose mode starts with 'd', are
    // left out.
    fields >> mode >> owner >> size >> day >> time >> path;
    if (mode.empty() || mode[0] == 'd') continue;
    files.insert(path);
    modes[path] = mode;
    owners[path] = owner;
  }
  EXPECT_EQ(files, installed_names("./usr/")) << listing;
  EXPECT_EQ(modes["./usr/bin/velk"], "-rwxr-xr-x");
  EXPECT_EQ(modes["./usr/share/man/man1/velk.1.gz"], "-rw-r--r--");
  EXPECT_EQ(modes["./usr/share/doc/velk/copyright"], "-rw-r--r--");
  EXPECT_EQ(modes["./usr/share/doc/velk/changelog.gz"], "-rw-r--r--");
  for (const auto& [path, owner] : owners) EXPECT_EQ(owner, "root/root") << path;
}

void expect_control_fields(const std::string& tool, const std::string& deb) {
  std::stringstream control(dpkg_deb(tool, {"-f", deb, "Package", "Version", "Maintainer", "Section", "Depends"}));
  std::map<std::string, std::string> field;
  for (std::string line; std::getline(control, line);) {
    // "Section: utils" gives the key "Section" and the value "utils"; lines without ": " are
    // ignored.
    std::size_t colon = line.find(": ");
    if (colon != std::string::npos) field[line.substr(0, colon)] = line.substr(colon + 2);
  }
  EXPECT_EQ(field["Package"], "velk");
  EXPECT_EQ(field["Maintainer"], VELK_MAINTAINER);
  // An address that can be written to: no reserved names.
  EXPECT_TRUE(std::regex_search(field["Maintainer"], std::regex("^[^<>]+ <[^@<>]+@[^<>]+>$"))) << field["Maintainer"];
  for (const char* reserved : {".invalid>", ".example>", "@example.", ".test>"})
    EXPECT_EQ(field["Maintainer"].find(reserved), std::string::npos) << field["Maintainer"];
  EXPECT_EQ(field["Section"], "utils");
  EXPECT_TRUE(field["Version"].starts_with(VELK_PROJECT_VERSION)) << field["Version"];
  // The pattern takes a whole package name: "libc6 (>= 2)" matches, "libc6-dev" does not.
  for (const char* lib : {"libc6"})
    EXPECT_TRUE(std::regex_search(field["Depends"], std::regex(std::string("(^|, )") + lib + "( |,|$)")))
        << lib << " missing from " << field["Depends"];
}

void expect_extracted_program_runs(const std::string& tool, const std::string& deb) {
  TempDir root;
  // Extracting only unpacks the files: it needs no root rights and runs no package scripts.
  dpkg_deb(tool, {"-x", deb, root.path()});
  expect_installed_contents(root.path(), "usr/");

  TempDir work;
  // The temporary stream closes at the end of this statement, so the name is on disk before the
  // program starts.
  std::ofstream(work.path() + "/name.fil") << "Pat Golfer\n";
  VtermSession::Options o;
  o.dir = work.path();
  o.set_env = {"TERM=xterm"};
  VtermSession s({root.path() + "/usr/bin/velk"}, o);
  ASSERT_TRUE(s.wait_for_text("M  E  N  U")) << s.text();
  EXPECT_NE(s.text().find("GOLFER: Pat Golfer"), std::string::npos) << s.text();
  // Escape followed by q is what a terminal sends for Alt-Q.
  s.send("\033q");
  std::optional<VtermSession::Exit> e = s.wait_exit();
  ASSERT_TRUE(e) << "still running after Alt-Q\n" << s.text();
  EXPECT_TRUE(e->exited && e->code == 0) << test::describe(*e);
  EXPECT_NE(s.text().find("END OF VELK"), std::string::npos) << s.text();
}

// One test, so that one package is built from the tests' own build tree per run (cpack
// brings that tree up to date first, which parallel runs would do at the same time).
TEST(DebianPackage, HoldsTheProgramItsManualTheCopyrightAndTheChangelogAndTheProgramRuns) {
  std::optional<std::string> tool = on_path("dpkg-deb");
  if (!tool) GTEST_SKIP() << "dpkg-deb is not installed (Debian package dpkg)";
  TempDir out;
  // The package is written to the fresh directory, so the search below finds only what this run
  // made.
  Ran r = run({VELK_CPACK_COMMAND, "-G", "DEB", "--config", std::string(VELK_BUILD_DIR) + "/CPackConfig.cmake", "-B",
               out.path()},
              out.path());
  ASSERT_EQ(r.status, 0) << r.all;
  std::vector<std::string> debs;
  for (const auto& e : fs::directory_iterator(out.path()))
    if (e.path().extension() == ".deb") debs.push_back(e.path().string());
  ASSERT_EQ(debs.size(), 1u) << r.all;

  {
    // Names the stage in failures reported from inside the helper.
    SCOPED_TRACE("the package's file list");
    expect_file_list(*tool, debs[0]);
  }
  {
    SCOPED_TRACE("the package's control fields");
    expect_control_fields(*tool, debs[0]);
  }
  {
    SCOPED_TRACE("the program extracted from the package");
    expect_extracted_program_runs(*tool, debs[0]);
  }
}

TEST(ManualPage, RendersWithoutWarningsAndNamesTheVersion) {
  std::optional<std::string> groff = on_path("groff");
  if (!groff) GTEST_SKIP() << "groff is not installed (Debian package groff-base)";
  // -z suppresses the formatted page and -ww turns on all warnings, so any output at all is a
  // complaint.
  Ran r = run({*groff, "-man", "-Tutf8", "-ww", "-z", std::string(VELK_SOURCE_DIR) + "/docs/velk.1"}, "/");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.all, "");

  std::string page = source("docs/velk.1");
  EXPECT_EQ(page.find(".invalid"), std::string::npos) << "an address that cannot receive mail";
  std::string th = page.substr(0, page.find('\n'));
  // The version joins the text at compile time, so the macro must be a string literal; the quotes
  // around it keep a longer version from matching.
  EXPECT_NE(th.find("\"velk " VELK_PROJECT_VERSION "\""), std::string::npos) << th;
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "PRINTING", "ENVIRONMENT",
                              "EXIT STATUS", "TERMINALS", "SEE ALSO"})
    EXPECT_NE(page.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
}

}  // namespace
}  // namespace velk
