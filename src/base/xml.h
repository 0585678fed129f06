#pragma once

#include <string>
#include <string_view>

namespace velk {

// The text as XML character data or an attribute's value: &, <, > and " as entities.
std::string xml_escaped(std::string_view text);

}  // namespace velk
