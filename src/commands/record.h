#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/round.h"
#include "store/stored.h"

namespace velk {

// The record's folder, given by -C (the current directory by default): "scores" and
// "name.fil" live there.

// Why `dir` cannot serve as the record's folder, or empty when it can.
std::string directory_problem(const std::string& dir);

// "scores" as named in messages: "scores", or "DIR/scores".
std::string scores_path(const std::string& dir);

// The history as the program loads it, with nothing written: a missing "scores" is an empty
// history. nullopt, with the reason in `error`, when the file is there but cannot be read.
std::optional<History> read_record(const std::string& dir, std::string& error);

// Loads "scores" as the program does, lets `change` change the history and, when it says so,
// stores the history as the program does. Should another program store in between, the change
// is made again on what it stored.
Stored update_record(const std::string& dir, const std::function<bool(History&)>& change);

// The golfer's name from "name.fil", or empty; fit to be shown on one line.
std::string stored_golfer_name(const std::string& dir);

}  // namespace velk
