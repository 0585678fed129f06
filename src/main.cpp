#include <signal.h>

#include "console/console.h"
#include "platform/system_printer.h"
#include "platform/terminal.h"
#include "shell/dispatcher.h"
#include "store/files.h"

int main() {
  // A spooler client that goes away must not take the program with it.
  ::signal(SIGPIPE, SIG_IGN);
  velk::SystemPrinter printer = velk::SystemPrinter::from_environment();
  velk::Files files(".");
  velk::TerminalBackend terminal;
  velk::Console console(terminal);
  velk::Dispatcher dispatcher(console, files, printer);
  int status = dispatcher.run();
  terminal.finish(console.screen());
  return status;
}
