#pragma once

#include <string>
#include <string_view>

namespace velk {

// Where the handicap card goes on paper.
class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the bytes as they are. Returns an empty text when they were handed over, otherwise why
  // they were not.
  virtual std::string print(std::string_view bytes) = 0;
};

}  // namespace velk
