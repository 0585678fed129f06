#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "base/fd_write.h"
#include "base/text.h"
#include "commands/record.h"
#include "console/console.h"
#include "platform/signals.h"
#include "platform/system_printer.h"
#include "platform/terminal.h"
#include "shell/dispatcher.h"
#include "store/files.h"

namespace {

int run_program(const velk::Start& s) {
  // From here to the exit a hang-up, SIGTERM or SIGINT ends the program with status 0.
  velk::catch_stop_signals();
  // A spooler client that goes away must not take the program with it.
  ::signal(SIGPIPE, SIG_IGN);
  try {
    velk::SystemPrinter printer = velk::SystemPrinter::from_environment();
    velk::Files files(s.dir);
    velk::TerminalBackend terminal;
    // A signal to end the program ends a print in progress too, at once.
    printer.stop_when([] { return velk::stop_requested(); }, velk::stop_fd());
    velk::Console console(terminal);
    velk::Dispatcher dispatcher(console, files, printer);
    int status = dispatcher.run();
    terminal.finish(console.screen());
    const std::string words = dispatcher.words_at_exit();
    velk::write_all(STDERR_FILENO, words);
    return status;
  } catch (const std::exception& e) {
    // The terminal has been given back by now, so the reason is readable.
    std::fprintf(stderr, "velk: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Settled before the terminal is touched: a pipe must never receive a drawn screen.
  velk::Start start = velk::decide_start(args, ::isatty(STDIN_FILENO), ::isatty(STDOUT_FILENO));
  if (start.action == velk::Action::kAnswer) return velk::deliver(start, STDOUT_FILENO, STDERR_FILENO);
  // Without -C the program runs where it was started, usable or not, as it always has.
  std::string why = start.dir_given ? velk::directory_problem(start.dir) : std::string();
  if (!why.empty())
    return velk::deliver(2, "", "velk: cannot use the directory '" + velk::printable(start.dir) + "': " + why + "\n",
                         STDOUT_FILENO, STDERR_FILENO);
  if (start.action == velk::Action::kRun) return run_program(start);
  // A reader that goes away ends the command with a write error, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
  velk::Sink out(STDOUT_FILENO);
  velk::Outcome o = start.command->run(start, out);
  out.put(o.out);
  return velk::deliver(o.status, out, o.err, STDERR_FILENO);
}
