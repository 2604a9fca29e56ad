// Benchmark helper: writes the record-keeping program that the program benchmark times, from the shipped
// templates in the current folder.
//   bench_program_source NAME array|single|double [real]
// The design: Name, a String[20] and the search key; Age, an Integer; Points, a Longint; with `real` also
// Score, a Real; the modules Add New, View, Modify and Delete (menu 1 to 4, Quit 5); an array has room
// for 9,999 records, the most a design can have.
#include <cstdio>
#include <cstring>
#include <string>

#include "codegen/code.h"
#include "core/struc.h"

int main(int argc, char** argv) {
  const bool real = argc == 4 && std::strcmp(argv[3], "real") == 0;
  if ((argc != 3 && !real) || std::strlen(argv[1]) > 12) {
    std::fprintf(stderr, "usage: bench_program_source NAME array|single|double [real]\n");
    return 2;
  }
  const std::string structure = argv[2];
  InitDataStruc();
  DStrucItem.DStrucType = structure == "array" ? 1 : 0;
  DStrucItem.SingleList = structure == "double" ? 0 : 1;
  DStrucItem.ArrMax = 9999;
  const char letters[] = "AVMPDB";
  const std::string chosen = "AVMD";
  for (int i = 0; i < kModuleCount; ++i) Opt[i] = chosen.find(letters[i]) == std::string::npos ? 1 : 0;
  struct {
    const char *name, *type;
    int length;
  } fields[] = {{"Name", "String", 20}, {"Age", "Integer", 0}, {"Points", "Longint", 0}, {"Score", "Real", 0}};
  LstInd = 0;
  for (const auto& f : fields) {
    if (!real && std::strcmp(f.type, "Real") == 0) continue;
    RecEle& e = EleLst[LstInd];
    e = RecEle{};
    e.No = static_cast<int16_t>(++LstInd);
    SetText(e.Name, f.name);
    SetText(e.Desc, f.name);
    SetText(e.Type, f.type);
    e.MaxLen = static_cast<int16_t>(f.length);
  }
  DBKey = 0;
  SetText(PasFName, (std::string(argv[1]) + ".Pas").c_str());
  GenerateCode();
  std::FILE* f = std::fopen(PasFName, "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "bench_program_source: %s was not written\n", PasFName);
    return 1;
  }
  std::fclose(f);
  return 0;
}
