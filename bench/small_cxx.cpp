// A small C++ program that prints a few lines, as --version does: what torvane --version is held against.
#include <cstdio>
#include <string>

int main() {
  const std::string name = "small (Torvane for Pascal benchmarks)";
  std::printf("%s 1.0.0\nCopyright (C) 2026 The Torvane Project\nLicense MIT: <https://opensource.org/license/mit>\n",
              name.c_str());
  return 0;
}
