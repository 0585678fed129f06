#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// Reads keys until one of `accepted` arrives and returns it; every other key is dropped without a
// sound or a redraw. kEndOfInput when input ends first.
int16_t wait_for(Console& c, std::initializer_list<int16_t> accepted);
// The same for the keys a legend names.
int16_t wait_for(Console& c, std::span<const LegendKey> accepted);

// The letter escapes of a typed field, tested on the word's first character.
enum class Escape { kNone, kMenu, kTerms, kQuit, kUse };

// `order` lists the field's letters in test order, as upper-case "M", "G", "Q", "U".
Escape escape_of(std::string_view word, std::string_view order);

}  // namespace velk
