// Fuzz target: the declaration generator, as a function of the template's text (DeclareText), on any template and
// any design model the screens can leave.
#include "codegen/code.h"
#include "fuzz/generator_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_gen::RunGenerator(data, size, DeclareText, 120, 120);
  return 0;
}
