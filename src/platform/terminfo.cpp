/*
 * Finds a compiled terminfo entry, checks it and answers for its flags and strings by index. load
 * hands the files it finds in the database directories to parse, which keeps the raw bytes and
 * notes where the sections start. flag and str read those bytes on demand, so a pointer from str
 * is good no longer than its entry. tparm needs no entry: it expands whatever capability string it
 * is given.
 */
#include "platform/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace velk {
namespace {

constexpr int kLegacyMagic = 0432;    // numbers of 16 bits
constexpr int kExtendedMagic = 01036;  // numbers of 32 bits
constexpr std::size_t kMaxEntry = 1 << 15;

// Little-endian and signed: 1E 02 is 542, octal 1036, and FF FF is -1, which marks an absent
// string. The caller must see to it that `at` + 1 lies within `d`.
int short_at(const std::string& d, std::size_t at) {
  auto lo = static_cast<unsigned char>(d[at]), hi = static_cast<unsigned char>(d[at + 1]);
  return static_cast<std::int16_t>(lo | hi << 8);
}

std::optional<std::string> read_small_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[4096];
  // Stops once 32768 bytes are held, so an endless file cannot fill memory. A read error ends the
  // loop just as the end of the file does.
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && out.size() < kMaxEntry;) out.append(buf, n);
  ::close(fd);
  return out;
}

// The places to look, in order.
std::vector<std::string> directories() {
  std::vector<std::string> dirs;
  const char* system[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  if (const char* t = std::getenv("TERMINFO"); t && *t) dirs.push_back(t);
  if (const char* home = std::getenv("HOME"); home && *home) dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
    std::string_view rest(list);
    for (;;) {
      std::size_t colon = rest.find(':');
      std::string_view part = rest.substr(0, colon);
      // An empty part stands for the system's directories: "/opt/ti:" gives /opt/ti, then those
      // three. A directory listed twice is merely tried twice.
      if (part.empty())
        dirs.insert(dirs.end(), std::begin(system), std::end(system));
      else
        dirs.emplace_back(part);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.insert(dirs.end(), std::begin(system), std::end(system));
  return dirs;
}

}  // namespace

std::optional<Terminfo> Terminfo::load(std::string_view name) {
  // A name is a file name within the database, never a way out of it.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  for (const std::string& dir : directories()) {
    // One letter a directory, or its code in hexadecimal where file names ignore case.
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      // For "xterm" this tries x/xterm, then 78/xterm. A file that does not parse does not end the
      // search; the next place gets its turn.
      if (auto bytes = read_small_file(dir + "/" + sub + "/" + std::string(name)))
        if (auto entry = parse(std::move(*bytes))) return entry;
    }
  }
  return std::nullopt;
}

std::optional<Terminfo> Terminfo::parse(std::string d) {
  if (d.size() < 12) return std::nullopt;
  int magic = short_at(d, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return std::nullopt;
  int names = short_at(d, 2), flags = short_at(d, 4), numbers = short_at(d, 6), strings = short_at(d, 8),
      table = short_at(d, 10);
  // A negative size would turn into a huge offset in the conversions below.
  if (names < 0 || flags < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  Terminfo t;
  std::size_t at = 12 + static_cast<std::size_t>(names);
  t.flags_ = at;
  t.flag_count_ = static_cast<std::size_t>(flags);
  at += t.flag_count_;
  at += at % 2;  // numbers start on an even offset
  // With 20 bytes of names, 37 flags and 10 numbers, the flags run from 32 to 69, the numbers
  // start at 70, and the string offsets at 90, or at 110 with 32-bit numbers.
  at += static_cast<std::size_t>(numbers) * (magic == kExtendedMagic ? 4 : 2);
  t.offsets_ = at;
  t.string_count_ = static_cast<std::size_t>(strings);
  at += t.string_count_ * 2;
  t.table_ = at;
  t.table_size_ = static_cast<std::size_t>(table);
  // The table comes last, so this one test shows that the sections before it fit too; flag and str
  // rely on it.
  if (t.table_ + t.table_size_ > d.size()) return std::nullopt;
  t.data_ = std::move(d);
  return t;
}

bool Terminfo::flag(Flag f) const {
  auto k = static_cast<std::size_t>(f);
  return k < flag_count_ && data_[flags_ + k] == 1;
}

const char* Terminfo::str(Cap c) const {
  auto k = static_cast<std::size_t>(c);
  if (k >= string_count_) return nullptr;
  int off = short_at(data_, offsets_ + 2 * k);
  if (off < 0 || static_cast<std::size_t>(off) >= table_size_) return nullptr;
  // The table holds NUL-ended strings; one that runs off its end is not taken.
  std::string_view rest(data_.data() + table_ + off, table_size_ - static_cast<std::size_t>(off));
  if (rest.find('\0') == std::string_view::npos) return nullptr;
  return rest.data();
}

// A postfix interpreter: values are pushed, operators pop them and push the result, and output
// conversions pop what they print. With {4, 9}, "\033[%i%p1%d;%p2%dH" raises the parameters to 5
// and 10 and gives "\033[5;10H". Missing parameters and pops from an empty stack count as 0.
std::string tparm(std::string_view cap, std::initializer_list<int> params) {
  std::array<int, 9> p{};
  std::size_t n = 0;
  for (int v : params)
    if (n < p.size()) p[n++] = v;
  std::array<int, 26> dynamic{}, fixed{};
  std::vector<int> stack;
  auto pop = [&] {
    if (stack.empty()) return 0;
    int v = stack.back();
    stack.pop_back();
    return v;
  };
  std::string out;
  // Skips to the %e or %; that closes the conditional part at `k` (nested ones included);
  // `to_else`: a %e of this level stops it too. Leaves `k` after it.
  auto skip = [&](std::size_t& k, bool to_else) {
    int depth = 0;
    for (; k + 1 < cap.size(); ++k) {
      if (cap[k] != '%') continue;
      char c = cap[++k];
      if (c == '?') {
        ++depth;
      } else if (c == ';') {
        // At depth 0 this %; is the one sought; deeper, it closes a nested conditional.
        if (depth-- == 0) {
          ++k;
          return;
        }
      } else if (c == 'e' && depth == 0 && to_else) {
        ++k;
        return;
      }
    }
    k = cap.size();
  };
  for (std::size_t k = 0; k < cap.size();) {
    char c = cap[k++];
    if (c != '%' || k >= cap.size()) {
      out += c;
      continue;
    }
    c = cap[k++];
    switch (c) {
      case '%': out += '%'; break;
      case 'c': {
        // A NUL would end the string where terminfo's users keep it: 0200 stands in for it.
        int v = pop();
        out += static_cast<char>(v == 0 ? 0200 : v);
        break;
      }
      case 'i': p[0]++, p[1]++; break;
      case 'p':
        if (k < cap.size() && cap[k] >= '1' && cap[k] <= '9') stack.push_back(p[cap[k++] - '1']);
        break;
      case 'P':
      case 'g':
        if (k < cap.size()) {
          char v = cap[k++];
          int* slot = v >= 'a' && v <= 'z' ? &dynamic[v - 'a'] : v >= 'A' && v <= 'Z' ? &fixed[v - 'A'] : nullptr;
          if (slot && c == 'P') *slot = pop();
          if (c == 'g') stack.push_back(slot ? *slot : 0);
        }
        break;
      case '\'':
        if (k < cap.size()) stack.push_back(static_cast<unsigned char>(cap[k++]));
        if (k < cap.size() && cap[k] == '\'') ++k;
        break;
      case '{': {
        int v = 0;
        while (k < cap.size() && cap[k] >= '0' && cap[k] <= '9') v = v * 10 + (cap[k++] - '0');
        if (k < cap.size() && cap[k] == '}') ++k;
        stack.push_back(v);
        break;
      }
      case 'l': pop(), stack.push_back(0); break;  // the length of a string: none are passed
      case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
      case '=': case '<': case '>': case 'A': case 'O': {
        // The right operand was pushed last and comes off first: "%p1%{8}%-" with 10 gives 10 - 8
        // = 2.
        int b = pop(), a = pop();
        int r = c == '+' ? a + b : c == '-' ? a - b : c == '*' ? a * b
              : c == '/' ? (b ? a / b : 0) : c == 'm' ? (b ? a % b : 0)
              : c == '&' ? a & b : c == '|' ? a | b : c == '^' ? a ^ b
              : c == '=' ? a == b : c == '<' ? a < b : c == '>' ? a > b
              : c == 'A' ? (a && b) : (a || b);
        stack.push_back(r);
        break;
      }
      case '!': stack.push_back(!pop()); break;
      case '~': stack.push_back(~pop()); break;
      case '?': break;
      case 't':
        // With "%?%p1%{8}%<%t3%p1%d%e9%;", 3 passes the test and gives "33"; 10 fails it, skips to
        // just after %e and gives "9". In an else-if chain that lands on the next condition.
        if (!pop()) skip(k, true);
        break;
      // Reached by running through the then-part, so the rest up to the matching %; is passed
      // over.
      case 'e': skip(k, false); break;
      case ';': break;
      default: {
        // printf-style: %[[:]flags][width[.precision]][doxX]
        std::string spec = "%";
        // The character may already be a digit or the conversion itself, so it is read again. A
        // colon sets flags apart from operators: "%:-5d" pads on the right, while "%-" subtracts.
        --k;
        if (k < cap.size() && cap[k] == ':') ++k;
        while (k < cap.size() && std::string_view("-+# 0123456789.").find(cap[k]) != std::string_view::npos)
          spec += cap[k++];
        if (k >= cap.size()) break;
        char conv = cap[k++];
        if (std::string_view("doxX").find(conv) == std::string_view::npos) break;
        spec += conv;
        char buf[64];
        std::snprintf(buf, sizeof buf, spec.c_str(), pop());
        out += buf;
      }
    }
  }
  return out;
}

}  // namespace velk
