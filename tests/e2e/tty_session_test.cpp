// One golfer's record from a fresh directory, through the real program on a terminal: every
// screen must be the headless program's for the same keys, and so must the files.

#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/program.h"
#include "support/text.h"
#include "support/tty_keys.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

using test::for_each_case;
namespace fs = std::filesystem;
using test::files_in;
using test::framed;
using test::Program;
using test::stored;
using test::TempDir;
using test::Term;
using test::VtermSession;

// The headless program from a fresh directory after the same keys, as one run.
struct Headless {
  std::vector<std::string> rows;
  int row = 0, col = 0;
  std::map<std::string, std::string> files;
  std::vector<std::string> printed;

  // Replays the whole key string from a first run, so a result depends on nothing but `keys`. What
  // the tests need is copied out here because the Program ends with the constructor.
  explicit Headless(const std::string& keys) {
    Program p = Program::first_run();
    p.keys(keys);
    rows = p.rows();
    row = p.cursor_row();
    col = p.cursor_col();
    files = files_in(p.dir());
    printed = p.printer().printed;
  }
  std::string text() const {
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
  }
};

class TtySession : public ::testing::TestWithParam<Term> {
 protected:
  // The card goes to a directory of its own, or it would turn up in files_in(home_) and break the
  // comparison with the headless files. The order of the members matters: card_ is built from
  // spool_, and s_, declared last, is destroyed before the directories.
  TempDir home_, spool_;
  std::string card_ = spool_.path() + "/card.prn";
  std::string keys_;  // every key so far
  std::unique_ptr<VtermSession> s_;

  void SetUp() override {
    VtermSession::Options o = test::on_terminal(home_.path(), test::term_name(GetParam()));
    o.set_env.push_back("VELK_PRINTER=" + card_);
    s_ = std::make_unique<VtermSession>(std::vector<std::string>{VELK_BINARY}, o);
  }

  // Types `keys` as this terminal sends them; then the screen, cursor included, and the files
  // must be the headless program's, which is returned for further checks.
  Headless type(const std::string& keys) {
    // The terminal program goes on from where it was, but Headless starts afresh each time, so it
    // needs the keys of the earlier calls too.
    keys_ += keys;
    s_->send(test::tty_keys(keys, GetParam()));
    Headless h(keys_);
    // The program draws in its own time, so the screen is polled until all 25 rows and the cursor
    // agree.
    bool same = s_->wait_until([&] {
      for (int r = 0; r < 25; ++r)
        if (s_->row(r) != h.rows[r]) return false;
      return s_->cursor().row == h.row && s_->cursor().col == h.col;
    });
    EXPECT_TRUE(same) << "after " << keys_ << "\nterminal:\n" << s_->text() << "headless:\n" << h.text();
    // The maps are compared whole, so a file too many in the directory fails as surely as a wrong
    // byte.
    EXPECT_EQ(files_in(home_.path()), h.files) << "after " << keys_;
    return h;
  }
  // A missing file gives "(none)", which keeps it apart from an empty one: name.fil is there but
  // empty until the name is confirmed.
  std::string file(const std::string& name) const {
    auto all = files_in(home_.path());
    return all.count(name) ? all[name] : "(none)";
  }
  std::string row(int r) const { return s_->row(r); }
};

TEST_P(TtySession, NameRoundsListIndexCardChangeEraseQuit) {
  const std::string name = "Pat Golfer\n";
  type("");
  EXPECT_FALSE(fs::exists(fs::path(home_.path()) / "scores"));

  type("Pat Golfer\n");
  EXPECT_EQ(file("name.fil"), "") << "not confirmed yet";
  type("<F1>");
  EXPECT_EQ(row(3), framed("                      GOLFER: Pat Golfer"));
  EXPECT_EQ(file("name.fil"), name);
  EXPECT_EQ(file("scores"), test::empty_scores());

  // Three rounds in one batch, out of date order; nothing stored before F2 at the question.
  type("<F2>6/15/96 85 72 113\n<F1><F1>8/2/96 92 71.3 128\n<F1><F1>7/4/96 79 70.5 121\n<F1>");
  EXPECT_NE(s_->text().find("DO YOU WANT TO RECORD ANOTHER SCORE"), std::string::npos) << s_->text();
  EXPECT_EQ(file("scores"), test::empty_scores());
  type("<F2>");
  const std::string three =
      stored({"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94", "1996  6 15 85  72.0  113 13.00"});
  EXPECT_EQ(file("scores"), three);
  EXPECT_EQ(row(2), framed("     1     AUG-02-1996       92         71.3            128        18.27      "));
  EXPECT_EQ(row(4), framed("     3     JUN-15-1996       85         72.0            113        13.00      "));

  type("<F3><F6>");
  EXPECT_EQ(row(8), "                        THESE ARE YOUR LAST 3 SCORES. SINCE                     ");
  type("<F6>");
  EXPECT_EQ(row(4), framed("                               THIS IS YOUR BEST SCORE                        "));
  EXPECT_EQ(row(7), framed("       GIVES YOUR HANDICAP INDEX:                               7.62          "));

  type("<F7>113\n");
  EXPECT_NE(s_->text().find("For: Pat Golfer"), std::string::npos) << s_->text();
  EXPECT_NE(s_->text().find("Handicap Index:        7.62"), std::string::npos) << s_->text();
  EXPECT_FALSE(fs::exists(card_));
  Headless printed = type("<F7>");
  ASSERT_EQ(printed.printed.size(), 1u);
  ASSERT_TRUE(s_->wait_until([&] {
    std::ifstream in(card_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str() == printed.printed[0];
  })) << "the printed card differs from the headless one";
  EXPECT_EQ(printed.printed[0].substr(0, 1), "\n");
  EXPECT_EQ(file("scores"), three);

  // Round 3 typed again with a later date and another score: stored at once.
  type("<F3><F4>3\n");
  type("<F4>6/20/96 84 72 113\n<F1>");
  EXPECT_EQ(file("scores"), stored({"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94",
                                    "1996  6 20 84  72.0  113 12.00"}));
  EXPECT_EQ(row(4), framed("     3     JUN-20-1996       84         72.0            113        12.00      "));
  EXPECT_EQ(file("name.fil"), name);

  type("<F3><F5>");
  type("<AltF10>");
  EXPECT_EQ(file("scores"), test::empty_scores());
  type("<F3><F6>");
  EXPECT_EQ(row(6), "                        NO SCORES TO DISPLAY AS YET.                            ");
  EXPECT_EQ(file("name.fil"), name);

  s_->send(test::tty_keys("<AltQ>", GetParam()));
  auto exit = s_->wait_exit();
  ASSERT_TRUE(exit.has_value()) << s_->text();
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(test::trimmed(s_->row(0)), "END OF VELK");
  // The terminal is given back before the erase's backup is named.
  EXPECT_EQ(test::trimmed(s_->row(1)),
            "velk: erased rounds are kept in archive.csv.bak (velk import brings them back)");
  for (int r = 2; r < 25; ++r) EXPECT_EQ(test::trimmed(s_->row(r)), "") << r;
  auto modes = s_->modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(test::same_modes(*modes, s_->initial_modes()));
  EXPECT_EQ(file("scores"), test::empty_scores());
  EXPECT_EQ(file("name.fil"), name);
  // One card, printed once.
  std::ifstream in(card_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), printed.printed[0]);
}

// Ctrl-C ends the program at every wait, typed or not, as SIGINT does: the terminal given back,
// nothing stored that was not confirmed, exit status 0. The keys sent after it would store.
TEST_P(TtySession, CtrlCEndsTheProgramAtEveryWait) {
  struct Case {
    const char* what;
    const char* before;  // the keys that lead to the wait, typed and shown first
    const char* after;   // what would be stored, were the Ctrl-C dropped
  } cases[] = {
      {"the name prompt", "Pat", "\n<F1>"},
      {"the name's question", "Pat\n", "<F1>"},
      {"the menu", "Pat\n<F1>", "<F2>1/2/96 85 72 113\n<F1><F2>"},
      {"the date field", "Pat\n<F1><F2>1/2", "/96 85 72 113\n<F1><F2>"},
      {"record another", "Pat\n<F1><F2>1/2/96 85 72 113\n<F1>", "<F2>"},
  };
  for_each_case(cases, [&](const Case& c) {
    // A first run each time, from an empty folder.
    s_.reset();
    for (const auto& e : fs::directory_iterator(home_.path())) fs::remove_all(e.path());
    keys_.clear();
    SetUp();
    type(c.before);
    s_->send("\x03" + test::tty_keys(c.after, GetParam()));
    auto exit = s_->wait_exit();
    ASSERT_TRUE(exit.has_value()) << s_->text();
    EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
    EXPECT_EQ(test::trimmed(s_->row(0)), "END OF VELK");
    for (int r = 1; r < 25; ++r) EXPECT_EQ(test::trimmed(s_->row(r)), "") << r;
    auto modes = s_->modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_TRUE(test::same_modes(*modes, s_->initial_modes()));
    const bool named = std::string_view(c.before).find("<F1>") != std::string_view::npos;
    EXPECT_EQ(file("name.fil"), named ? "Pat\n" : "");
    const std::string scores = file("scores");
    EXPECT_TRUE(scores == "(none)" || scores == test::empty_scores()) << scores;
  });
}

// GoogleTest allows only letters, digits and underscores in these names, so "xterm-256color" could
// not be used as it is.
INSTANTIATE_TEST_SUITE_P(Terminal, TtySession, ::testing::Values(Term::kXterm, Term::kLinux), [](const auto& p) {
  return p.param == Term::kXterm ? std::string("xterm_256color") : std::string("linux");
});

}  // namespace
}  // namespace velk
