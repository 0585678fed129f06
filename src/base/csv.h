#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

struct CsvRecord {
  int line = 0;  // the line it starts on, counted from 1
  std::vector<std::string> fields;
};

struct CsvError {
  int line = 0;
  std::string what;
};

// Splits RFC 4180 text into records: fields between commas; a field in double quotes may hold
// commas, line ends and doubled quotes. Lines end in CRLF or LF alone. Empty lines hold no
// record. Fields are taken as they stand, blanks included.
std::optional<CsvError> parse_csv(std::string_view text, std::vector<CsvRecord>& out);

// The same reading, one record at a time and without copying the fields that hold no quote:
// `each` gets the record's first line and its fields, which live until it returns. The records
// before a fault are given; the fault is returned.
using CsvEach = std::function<void(int line, std::span<const std::string_view> fields)>;
std::optional<CsvError> each_csv_record(std::string_view text, const CsvEach& each);

}  // namespace velk
