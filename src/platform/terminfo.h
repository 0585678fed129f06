#pragma once

#include <optional>
#include <string>

namespace velk {

// A terminal type's terminfo entry, read by the terminfo library (libtinfo): $TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS and the system's database, as every curses program reads it.
class Terminfo {
 public:
  // Why there is no entry to use.
  enum class Missing {
    kUnknown,     // the database has no entry of that name (or there is no database)
    kCannotDraw,  // it has one, for a hardcopy or generic type, which the library refuses
  };

  // The entry for `name`; nothing when the database has none the program can use, and then
  // `why`, when given, says which. `fd` is the terminal, for the library's own look at its size.
  static std::optional<Terminfo> load(const std::string& name, int fd, Missing* why = nullptr);
  ~Terminfo();
  Terminfo(Terminfo&& other) noexcept;
  Terminfo& operator=(Terminfo&&) = delete;
  Terminfo(const Terminfo&) = delete;

  // A boolean capability by its terminfo name ("am").
  bool flag(const char* name) const;
  // A string capability by its terminfo name ("cup"), as stored (padding included); nothing when
  // the entry lacks it or cancels it.
  std::optional<std::string> str(const char* name) const;

 private:
  explicit Terminfo(void* term) : term_(term) {}
  void* term_;  // the library's TERMINAL
};

// A parameterised capability (cup, ich) with its numeric parameters put in, by the library.
std::string with_parameters(const std::string& cap, int first, int second = 0);

}  // namespace velk
