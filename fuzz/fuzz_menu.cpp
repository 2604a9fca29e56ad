// Fuzz target: MenuGenerator on any template "Menus.res" and any design model the screens can leave.
#include "codegen/code.h"
#include "fuzz/generator_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_gen::RunGenerator(data, size, "Menus.res", "Menus.tmp", MenuGenerator, 120, 120);
  return 0;
}
