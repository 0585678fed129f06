#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

// A compiled terminfo entry, read straight from the database: the program needs a handful of
// capabilities, and the terminfo library costs more to load than the rest of its start.
class Terminfo {
 public:
  // Indices in the entry's tables, in terminfo's standard order.
  enum Flag { kAutoMargins = 1, kEatNewlineGlitch = 4 };
  enum Cap {
    kClear = 5, kClrEol = 6, kClrEos = 7, kCup = 10, kCivis = 13, kCnorm = 16, kSmacs = 25,
    kSmcup = 28, kSmir = 31, kRmacs = 38, kSgr0 = 39, kRmcup = 40, kRmir = 42, kIch1 = 52,
    kIch = 108, kAcsc = 146, kSmam = 151, kRmam = 152, kEnacs = 155,
  };

  // The entry for `name` from the first directory that has it: $TERMINFO, ~/.terminfo,
  // $TERMINFO_DIRS (an empty part standing for the system's), /etc/terminfo, /lib/terminfo,
  // /usr/share/terminfo. Nothing when there is none, or it does not read as an entry.
  static std::optional<Terminfo> load(std::string_view name);
  // An entry from the bytes of its file.
  static std::optional<Terminfo> parse(std::string bytes);

  bool flag(Flag f) const;
  // A string capability as stored (padding included); nullptr when the entry has none.
  const char* str(Cap c) const;

 private:
  std::string data_;
  std::size_t flags_ = 0, flag_count_ = 0;
  std::size_t offsets_ = 0, string_count_ = 0;
  std::size_t table_ = 0, table_size_ = 0;
};

// A parameterised capability (cup, ich) with its numeric parameters put in, as terminfo's
// %-language says.
std::string tparm(std::string_view cap, std::initializer_list<int> params);

}  // namespace velk
