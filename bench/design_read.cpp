// Reads one design file as the programs do, for bench.py to measure its peak resident size.
#include <cstdio>
#include <string>

#include "app/design_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_design_read DESIGN\n");
    return 2;
  }
  Design d;
  std::string error;
  const DesignRead r = ReadDesignFile(argv[1], &d, &error);
  std::printf("%s\n", r == DesignRead::kRead ? "read" : r == DesignRead::kAbsent ? "absent" : error.substr(0, 120).c_str());
  return 0;
}
