#pragma once

#include <string>

#include "base/sink.h"
#include "commands/outcome.h"

namespace velk {

// Every round of the archive, newest date first and the rounds of one date in the order
// recorded, with the WHS differential each gives, the reduction it caused as an exceptional
// score and the WHS index in effect at the end of its day. Nothing is written.
Outcome history(const std::string& dir, Format format);
// The same, put into `out` a line at a time; the Outcome holds nothing for standard output.
Outcome history(const std::string& dir, Format format, Sink& out);

// The CSV header, and the keys of each JSON object, in this order.
constexpr const char* kHistoryHeader = "date,holes,score,rating,slope,pcc,differential,exceptional,index";

}  // namespace velk
