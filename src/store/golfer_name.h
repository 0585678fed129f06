#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/files.h"

namespace velk {

constexpr const char* kNameFile = "name.fil";
constexpr std::size_t kMaxName = 22;

// The name held for the menu and the card: the name, then one blank.
struct GolferName {
  std::string gname;
  int16_t nlen = 0;
};

// The stored name, if "name.fil" holds one: an empty or unreadable file holds none.
std::optional<GolferName> read_name(const Files& files);

// The held form of a name as typed or read: at most 22 characters, then one blank.
GolferName held_name(std::string name);

}  // namespace velk
