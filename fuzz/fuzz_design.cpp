// Fuzz target: reading a design file never crashes, and every design it takes is written back as
// JSON that reads as the same design.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/design_file.h"
#include "core/model_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Design d;
  std::string error;
  if (!ParseDesign(text, &d, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string json = DesignToJson(d);
  Design again;
  if (!ParseDesign(json, &again, &error) || DesignToJson(again) != json) {
    std::fprintf(stderr, "a taken design does not read back: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
