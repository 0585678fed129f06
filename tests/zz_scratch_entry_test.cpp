/*
 * Plays the key script from KEYS into a program seeded with NROUNDS generated score lines, then
 * prints the screen, cursor and scores file instead of asserting on them.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "support/program.h"
namespace velk::test {
TEST(Scratch, Dump) {
  const char* k = std::getenv("KEYS");
  const char* n = std::getenv("NROUNDS");
  Program p;
  std::vector<std::string> lines;
  int nr = n ? atoi(n) : 4;
  for (int j = 0; j < nr; ++j) {
    // The first two numbers step back like year and month, so j = 13 gives 1994 and 11.
    char b[80]; snprintf(b, 80, "%d %2d %2d %d  %.1f  %d %5.2f", 1995 - j/12, 12 - j%12, 10, 80 + j, 70.0, 113, 10.0 + j);
    lines.push_back(b);
  }
  p.with_scores(scores_of(lines));
  std::string script = k ? k : "";
  // unescape \n
  std::string s; for (size_t i=0;i<script.size();++i){ if(script[i]=='\\'&&i+1<script.size()&&script[i+1]=='n'){s+='\n';++i;} else s+=script[i]; }
  p.keys(s);
  for (int r = 0; r < 25; ++r) printf("%2d|%s|\n", r, p.row(r).c_str());
  printf("cursor %d,%d\n%s", p.cursor_row(), p.cursor_col(), p.file("scores").c_str());
}
}
