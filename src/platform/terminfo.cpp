#include "platform/terminfo.h"

// Last: it defines macros by the hundred.
#include <term.h>

namespace velk {
namespace {

TERMINAL* as_terminal(void* t) { return static_cast<TERMINAL*>(t); }

// The library answers for its current terminal: this one, for as long as it lives.
class Current {
 public:
  explicit Current(void* t) : was_(set_curterm(as_terminal(t))) {}
  ~Current() { set_curterm(was_); }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  TERMINAL* was_;
};

}  // namespace

std::optional<Terminfo> Terminfo::load(const std::string& name, int fd, Missing* why) {
  int err = 0;
  TERMINAL* before = cur_term;
  // The library says 0 both for a type it lacks and for a generic one; it fills ttytype with
  // the entry's names only once it has read an entry.
  ttytype[0] = '\0';
  if (setupterm(name.c_str(), fd, &err) != 0) {
    // What the library read for an entry it refused is not kept.
    if (cur_term && cur_term != before) del_curterm(cur_term);
    set_curterm(before);
    if (why) *why = err == 1 || ttytype[0] != '\0' ? Missing::kCannotDraw : Missing::kUnknown;
    return std::nullopt;
  }
  TERMINAL* loaded = cur_term;
  set_curterm(before);
  return Terminfo(loaded);
}

Terminfo::~Terminfo() {
  if (!term_) return;
  del_curterm(as_terminal(term_));  // never the current one: the library's others stay
}

Terminfo::Terminfo(Terminfo&& other) noexcept : term_(other.term_) { other.term_ = nullptr; }

bool Terminfo::flag(const char* name) const {
  Current current(term_);
  return tigetflag(name) > 0;
}

std::optional<std::string> Terminfo::str(const char* name) const {
  Current current(term_);
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return std::nullopt;
  return std::string(s);
}

std::string with_parameters(const std::string& cap, int first, int second) {
  const char* s = tiparm(cap.c_str(), first, second);
  return s ? std::string(s) : std::string();
}

}  // namespace velk
