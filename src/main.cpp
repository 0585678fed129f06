#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/cli.h"
#include "platform/system_printer.h"
#include "platform/terminal.h"
#include "shell/dispatcher.h"
#include "store/files.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Settled before the terminal is touched: a pipe must never receive a drawn screen.
  velk::Start start = velk::decide_start(args, ::isatty(STDIN_FILENO), ::isatty(STDOUT_FILENO));
  if (!start.run) return velk::deliver(start, STDOUT_FILENO, STDERR_FILENO);

  // A spooler client that goes away must not take the program with it.
  ::signal(SIGPIPE, SIG_IGN);
  try {
    velk::SystemPrinter printer = velk::SystemPrinter::from_environment();
    velk::Files files(".");
    velk::TerminalBackend terminal;
    velk::Console console(terminal);
    velk::Dispatcher dispatcher(console, files, printer);
    int status = dispatcher.run();
    terminal.finish(console.screen());
    return status;
  } catch (const std::exception& e) {
    // The terminal has been given back by now, so the reason is readable.
    std::fprintf(stderr, "velk: %s\n", e.what());
    return 1;
  }
}
