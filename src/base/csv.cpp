#include "base/csv.h"

namespace velk {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  std::optional<CsvError> records(std::vector<CsvRecord>& out) {
    // Room for as many fields as the record before had: a long file's records are held in
    // vectors of their own size, not of the next power of two.
    std::size_t fields = 1;
    while (i_ < t_.size()) {
      CsvRecord r;
      r.line = line_;
      r.fields.reserve(fields);
      for (;;) {
        std::string field;
        bool opens_quote = i_ < t_.size() && t_[i_] == '"';
        if (auto e = opens_quote ? quoted(field) : plain(field)) return e;
        r.fields.push_back(std::move(field));
        if (i_ < t_.size() && t_[i_] == ',') {
          ++i_;
          continue;
        }
        if (auto e = record_end()) return e;
        break;
      }
      fields = r.fields.size();
      if (r.fields.size() > 1 || !r.fields[0].empty()) out.push_back(std::move(r));
    }
    return std::nullopt;
  }

 private:
  std::optional<CsvError> plain(std::string& field) {
    while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\n' && t_[i_] != '\r') {
      if (t_[i_] == '"') return CsvError{line_, "a double quote inside a field that does not begin with one"};
      field += t_[i_++];
    }
    return std::nullopt;
  }

  std::optional<CsvError> quoted(std::string& field) {
    int opened = line_;
    for (++i_;; ++i_) {
      if (i_ >= t_.size()) return CsvError{opened, "a quoted field is not closed"};
      char ch = t_[i_];
      if (ch == '"') {
        if (i_ + 1 < t_.size() && t_[i_ + 1] == '"') {
          field += '"';
          ++i_;
          continue;
        }
        ++i_;
        break;
      }
      if (ch == '\n') ++line_;
      field += ch;
    }
    if (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '\n' && t_[i_] != '\r')
      return CsvError{line_, "characters after the closing quote of a field"};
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
};

}  // namespace

std::optional<CsvError> parse_csv(std::string_view text, std::vector<CsvRecord>& out) {
  return Reader(text).records(out);
}

}  // namespace velk
