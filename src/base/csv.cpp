#include "base/csv.h"

#include <deque>

namespace velk {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  std::optional<CsvError> records(const CsvEach& each) {
    std::vector<std::string_view> fields;
    while (i_ < t_.size()) {
      const int line = line_;
      fields.clear();
      unquoted_.clear();
      for (;;) {
        std::string_view field;
        const bool opens_quote = t_[i_] == '"';
        if (auto e = opens_quote ? quoted(field) : plain(field)) return e;
        fields.push_back(field);
        if (i_ < t_.size() && t_[i_] == ',') {
          ++i_;
          if (i_ < t_.size()) continue;
          fields.emplace_back();
          break;
        }
        if (auto e = record_end()) return e;
        break;
      }
      if (fields.size() > 1 || !fields[0].empty()) each(line, fields);
    }
    return std::nullopt;
  }

 private:
  std::optional<CsvError> plain(std::string_view& field) {
    const std::size_t from = i_;
    while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\n' && t_[i_] != '\r') {
      if (t_[i_] == '"') return CsvError{line_, "a double quote inside a field that does not begin with one"};
      ++i_;
    }
    field = t_.substr(from, i_ - from);
    return std::nullopt;
  }

  std::optional<CsvError> quoted(std::string_view& field) {
    const int opened = line_;
    // A deque keeps every earlier field of the record where it is while this one grows.
    std::string& text = unquoted_.emplace_back();
    for (++i_;; ++i_) {
      if (i_ >= t_.size()) return CsvError{opened, "a quoted field is not closed"};
      const char ch = t_[i_];
      if (ch == '"') {
        if (i_ + 1 < t_.size() && t_[i_ + 1] == '"') {
          text += '"';
          ++i_;
          continue;
        }
        ++i_;
        break;
      }
      if (ch == '\n') ++line_;
      text += ch;
    }
    if (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\n' && t_[i_] != '\r')
      return CsvError{line_, "characters after the closing quote of a field"};
    field = text;
    return std::nullopt;
  }

  // At the end of the text, or past the line end that closes a record.
  std::optional<CsvError> record_end() {
    if (i_ >= t_.size()) return std::nullopt;
    if (t_[i_] == '\r') {
      if (i_ + 1 >= t_.size() || t_[i_ + 1] != '\n') return CsvError{line_, "a carriage return without a line feed"};
      ++i_;
    }
    ++i_;
    ++line_;
    return std::nullopt;
  }

  std::string_view t_;
  std::size_t i_ = 0;
  int line_ = 1;
  std::deque<std::string> unquoted_;  // the quoted fields of the record being read
};

}  // namespace

std::optional<CsvError> each_csv_record(std::string_view text, const CsvEach& each) {
  return Reader(text).records(each);
}

std::optional<CsvError> parse_csv(std::string_view text, std::vector<CsvRecord>& out) {
  return each_csv_record(text, [&out](int line, std::span<const std::string_view> fields) {
    CsvRecord r;
    r.line = line;
    r.fields.assign(fields.begin(), fields.end());
    out.push_back(std::move(r));
  });
}

}  // namespace velk
