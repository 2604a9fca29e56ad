// Fuzz target: the module generator, as a function of the template's text (ModuleText), on any template and
// any design model the screens can leave.
#include "codegen/code.h"
#include "fuzz/generator_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_gen::RunGenerator(data, size, ModuleText, 1, 36);
  return 0;
}
