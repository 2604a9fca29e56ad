// Fuzz target: ModuleGenerator on any template "Module.res" and any design model the screens can leave.
#include "codegen/code.h"
#include "fuzz/generator_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_gen::RunGenerator(data, size, "Module.res", "ProgMod.tmp", ModuleGenerator, 1, 36);
  return 0;
}
