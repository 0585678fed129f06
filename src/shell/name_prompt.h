#pragma once

#include <optional>

#include "console/console.h"
#include "console/legend.h"
#include "store/files.h"
#include "store/golfer_name.h"

namespace velk {

// F1 takes the name typed, F2 asks for it again.
extern const Legend kNameLegend;

// The name from "name.fil", or asked for on the name prompt and stored there. nullopt when the
// program is to end during the prompt (end of input, Ctrl-C): "name.fil" is then left empty.
std::optional<std::string> obtain_golfer_name(Console& c, Files& files);

}  // namespace velk
