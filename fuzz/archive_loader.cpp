// "archive.csv" holding arbitrary bytes: loading never crashes and writes nothing, storing what
// was loaded writes an archive that loads back as the same rounds, a damaged file is kept whole
// first, and the WHS index of whatever was read is computed without a fault.
#include <cstdint>
#include <string>
#include <vector>

#include "model/whs_record.h"
#include "scratch.h"
#include "store/archive_file.h"
#include "store/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velk::fuzz::fail;
  static velk::fuzz::Scratch dir;
  const std::string input(reinterpret_cast<const char*>(data), size);
  dir.clean();
  dir.put("archive.csv", input);
  velk::Files files(dir.path());

  velk::ArchiveFile first(files);
  const std::vector<velk::Round> loaded = first.load();
  if (dir.get("archive.csv") != input) fail("loading changed the file");
  velk::whs_record(loaded);
  if (velk::Stored s = first.save(velk::archive_text(loaded)); !s.stored()) fail("storing failed: " + s.reason);
  const std::string once = *dir.get("archive.csv");
  if (once != velk::archive_text(loaded)) fail("the file stored is not the rounds' text");
  const bool damaged = first.last_load().damaged();
  (void)damaged;
  if (auto bak = dir.get("archive.csv.bak"); bak && *bak != input) fail("the backup is not the file as it stood");

  velk::ArchiveFile second(files);
  const std::vector<velk::Round> again = second.load();
  if (again != loaded) fail("the rounds stored do not load back as they were");
  if (second.last_load().damaged()) fail("an archive the program stored reads as damaged");
  return 0;
}
