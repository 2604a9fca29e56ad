// Benchmark helper: writes the record-keeping program that the program benchmark times, from the shipped
// templates in the current folder.
//   bench_program_source NAME array|single|double
// The design: Name, a String[20] and the search key; Age, an Integer; Points, a Longint; the modules Add
// New, View and Delete (menu 1, 2, 3, Quit 4); an array has room for 12,000 records.
#include <cstdio>
#include <cstring>
#include <string>

#include "codegen/code.h"
#include "core/struc.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strlen(argv[1]) > 12) {
    std::fprintf(stderr, "usage: bench_program_source NAME array|single|double\n");
    return 2;
  }
  const std::string structure = argv[2];
  InitDataStruc();
  DStrucItem.DStrucType = structure == "array" ? 1 : 0;
  DStrucItem.SingleList = structure == "double" ? 0 : 1;
  DStrucItem.ArrMax = 12000;
  const char letters[] = "AVMPDB";
  const std::string chosen = "AVD";
  for (int i = 0; i < kModuleCount; ++i) Opt[i] = chosen.find(letters[i]) == std::string::npos ? 1 : 0;
  struct {
    const char *name, *type;
    int length;
  } fields[] = {{"Name", "String", 20}, {"Age", "Integer", 0}, {"Points", "Longint", 0}};
  LstInd = 0;
  for (const auto& f : fields) {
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
