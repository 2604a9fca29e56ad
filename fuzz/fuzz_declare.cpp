// Fuzz target: DeclareGenerator on any template "Declare.res" and any design model the screens can leave.
#include "codegen/code.h"
#include "fuzz/generator_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_gen::RunGenerator(data, size, "Declare.res", "Declare.tmp", DeclareGenerator, 120, 120);
  return 0;
}
