#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/files.h"

namespace velk {

constexpr const char* kNameFile = "name.fil";
constexpr std::size_t kMaxName = 22;

// The held name (see held_name) of the stored name, if "name.fil" holds one: an empty or unreadable file holds none.
std::optional<std::string> read_name(const Files& files);

// The name as the menu and the card hold it: at most 22 characters, then one blank.
std::string held_name(std::string name);

}  // namespace velk
