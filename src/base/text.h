#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velk {

// An outside text (a path, an argument, a field of a file) as a message or a report shows it:
// on one line, and never a control sequence for the terminal that shows it. Control characters
// (C0, DEL and C1) are written as escapes ("\x1b", "\u009b"), and so is every byte that is not
// part of a UTF-8 character.
std::string printable(std::string_view text);

// At most this many columns of an echoed value: a megabyte field must not become a megabyte
// message.
constexpr std::size_t kLongestEchoed = 40;

// printable(), cut with "..." where it would take more than `columns` columns (an escape takes
// as many as it has characters): a value echoed in a message.
std::string echoed(std::string_view text, std::size_t columns = kLongestEchoed);

// The columns a printable() text takes: one for each character.
std::size_t columns_of(std::string_view printable_text);
// A printable() text with blanks after it up to `columns` columns.
std::string padded(std::string_view printable_text, std::size_t columns);

// The text without a leading UTF-8 byte order mark, which editors and spreadsheets on other
// systems write.
std::string_view without_utf8_mark(std::string_view text);

// The text without the blanks and tabs at either end.
std::string trimmed(std::string_view text);

}  // namespace velk
