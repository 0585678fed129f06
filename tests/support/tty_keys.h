#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace velk::test {

// The terminals the program is driven through, by the TERM value it runs under.
enum class Term { kXterm, kLinux };

const char* term_name(Term t);
inline void PrintTo(Term t, std::ostream* os) { *os << term_name(t); }

// A key script in the notation of key_bytes() (<F1>, <PgDn>, <AltQ>, <AltF10>, <Enter>, <Bksp>,
// <xNN>, a line feed for Enter) as that terminal's keyboard sends it. Text stays UTF-8, as a
// terminal sends it; Enter is a carriage return, Backspace DEL. Throws on an unknown name.
std::string tty_keys(std::string_view script, Term t);

}  // namespace velk::test
