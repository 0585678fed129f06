#pragma once

#include <sys/types.h>

#include <vector>

namespace velk::test {

// The processes still running in session `sid` besides its leader: what a program that leads
// a session of its own left behind. A killed one that waits for init to reap it runs no more.
std::vector<pid_t> left_in_session(pid_t sid);

}  // namespace velk::test
