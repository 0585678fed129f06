// The cost of the WHS record for long archives: the model alone, without the program around it.
//
//   whs_record_bench [RUNS]    # RUNS timed runs of each size (default 50); medians and minimums

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "model/whs_record.h"

namespace {

using namespace std::chrono;

// A golfer who plays two or three times a week for decades: a fifth of the rounds of nine holes,
// the playing conditions now and then, an exceptional score now and then, a long pause or two.
std::vector<velk::Round> archive_of(int rounds) {
  uint64_t state = 12345;
  auto next = [&state](int lo, int hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return lo + static_cast<int>((state >> 33) % static_cast<uint64_t>(hi - lo + 1));
  };
  std::vector<velk::Round> archive;
  sys_days today = sys_days{1970y / January / 1};
  int form = 20;
  for (int k = 0; k < rounds; ++k) {
    today += days{next(0, 5)};
    if (next(1, 2000) == 1) today += days{next(366, 900)};
    form = std::clamp(form + next(-1, 1), 0, 40);
    year_month_day date{today};
    velk::Round r;
    r.date.year = static_cast<int16_t>(static_cast<int>(date.year()));
    r.date.month = static_cast<int16_t>(static_cast<unsigned>(date.month()));
    r.date.day = static_cast<int16_t>(static_cast<unsigned>(date.day()));
    r.holes = next(1, 5) == 1 ? 9 : 18;
    const int halves = r.holes == 9 ? 2 : 1;
    r.rating_tenths() = r.holes == 9 ? next(300, 380) : next(660, 760);
    r.slope = static_cast<int16_t>(next(100, 145));
    r.pcc = next(1, 4) == 1 ? next(-1, 3) : 0;
    int over = form + next(-3, 8);
    if (next(1, 50) == 1) over = form - 12;
    r.score = static_cast<int16_t>(r.rating_tenths() / 10 + over / halves);
    archive.push_back(r);
  }
  return archive;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::printf("%8s %12s %12s %14s  %s\n", "rounds", "median ms", "min ms", "ns per round", "index at the end");
  for (int rounds : {1000, 10000, 100000}) {
    const std::vector<velk::Round> archive = archive_of(rounds);
    std::vector<double> ms;
    std::optional<int> index;
    for (int k = 0; k < runs; ++k) {
      const auto start = steady_clock::now();
      const velk::WhsRecord rec = velk::whs_record(archive);
      ms.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
      index = rec.now.index_tenths;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%8d %12.3f %12.3f %14.1f  %d\n", rounds, median, ms.front(), median * 1e6 / rounds,
                index.value_or(-9999));
  }
  std::printf("target: 10000 rounds in a few ms (the whole `velk report` well under 50 ms)\n");
  return 0;
}
