// Fuzz target: the key-script parser never crashes and gives only items that the backend can carry out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptItem> items;
  std::string error;
  if (!ParseKeyScript(script, &items, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::size_t bytes = 0;
  for (const ScriptItem& it : items) {
    switch (it.kind) {
      case ScriptItem::kByte:
        if (it.value < 0 || it.value > 255) std::abort();
        ++bytes;
        break;
      case ScriptItem::kWait:
        if (it.value < 0) std::abort();
        break;
      case ScriptItem::kSnap:
      case ScriptItem::kDump:
        if (it.path.empty() || it.path.find_first_of(" \t\r\n>") != std::string::npos) std::abort();
        break;
      default:
        std::abort();
    }
  }
  // No input byte yields more than two key bytes (an extended key is 0 and its scan code).
  if (bytes > 2 * size) std::abort();
  return 0;
}
