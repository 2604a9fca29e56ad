// The stamp of the files written without a design file, read and written whole.
#include "codegen/written_stamp.h"

#include <fstream>

#include "core/safe_file.h"

namespace {
constexpr char kPrefix[] = "sha256:";
constexpr std::size_t kHex = 64;
}  // namespace

WrittenDigests ReadWrittenStamp() {
  WrittenDigests digests;
  std::ifstream in(kWrittenStamp, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.size() <= kHex + 2 || line.compare(kHex, 2, "  ") != 0 ||
        line.find_first_not_of("0123456789abcdef") != kHex)
      continue;
    digests[line.substr(kHex + 2)].push_back(kPrefix + line.substr(0, kHex));
  }
  return digests;
}

bool WriteWrittenStamp(const WrittenDigests& Digests) {
  std::string text;
  for (const auto& [name, digests] : Digests)
    for (const std::string& digest : digests)
      if (digest.rfind(kPrefix, 0) == 0 && name.find('\n') == std::string::npos)
        text += digest.substr(sizeof kPrefix - 1) + "  " + name + "\n";
  std::string why;
  return WriteFileReplacing(kWrittenStamp, text, &why);
}
