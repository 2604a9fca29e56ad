// Fuzz target: ValNamePass with any dictionary, any names in use and any typed name: a known code, the
// rules that do not need the dictionary held, one error box exactly when the name fails, the screen put back.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "core/struc.h"
#include "fuzz/generator_input.h"
#include "backends/headless.h"
#include "gui/framebuffer.h"
#include "gui/graphics.h"
#include "phases/rec.h"

namespace {

HeadlessBackend* StartScreen() {
  static HeadlessBackend* backend = [] {
    auto* b = new HeadlessBackend;
    SetBackend(b);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
    if (graphresult() != grOk) std::abort();
    // A pattern under the error box, so that a box that does not put the screen back shows.
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) putpixel(x, y, (x / 3 + y / 5) & 15);
    return b;
  }();
  return backend;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool NameChar(unsigned char c) { return std::isalnum(c) && c < 0x80 ? true : c == '_'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_gen::EnterWorkFolder();
  StartScreen();
  fuzz_gen::Reader r(data, size);
  const uint8_t mode = r.Byte();
  std::memset(EleLst, 0, sizeof EleLst);
  LstInd = static_cast<int16_t>(mode % 11);
  for (int i = 0; i < kMaxElements; ++i) {
    EleLst[i].No = static_cast<int16_t>(i < LstInd ? i + 1 : 0);
    r.Text(EleLst[i].Name);
  }
  char name[13];
  r.Text(name);
  const std::string dict = r.Rest();
  unlink("RWord.Dic");
  unlink("RWord.dic");
  if (mode & 0x80) fuzz_gen::WriteFile(mode & 0x40 ? "RWord.dic" : "RWord.Dic", dict);

  static Framebuffer before;
  before = Screen();
  HeadlessBackend keys;
  keys.Feed("<Enter>");
  SetBackend(&keys);
  const int fd = fuzz_gen::LowestFreeFd();
  int code = 99;
  try {
    code = ValNamePass(name);
  } catch (const ProgramEnd&) {
    std::fprintf(stderr, "ValNamePass asked for more than one key\n");
    std::abort();
  }
  SetBackend(StartScreen());
  if (fuzz_gen::LowestFreeFd() != fd) {
    std::fprintf(stderr, "the dictionary was left open\n");
    std::abort();
  }
  if (code < -4 || code > 1) std::abort();
  if ((code != 1) != keys.ScriptUsedUp()) {
    std::fprintf(stderr, "code %d but %s key taken\n", code, keys.ScriptUsedUp() ? "a" : "no");
    std::abort();
  }
  if (std::memcmp(before.px, Screen().px, sizeof before.px) != 0) {
    std::fprintf(stderr, "the error box did not put the screen back\n");
    std::abort();
  }

  // What the rules decide without the dictionary.
  // A name in use is a duplicate; one that differs only in letter case may count as one too, since
  // Pascal would take both for the same field.
  bool dup = false, dupInCase = false, bad = false;
  for (int i = 0; i < LstInd; ++i) {
    dup |= std::strcmp(EleLst[i].Name, name) == 0;
    dupInCase |= strcasecmp(EleLst[i].Name, name) == 0;
  }
  for (const char* p = name; *p; ++p) bad |= !NameChar(static_cast<unsigned char>(*p));
  const bool digit = name[0] >= '0' && name[0] <= '9';
  int want;
  if (name[0] == '\0') want = 0;
  else if (dup) want = -4;
  else if (bad) want = -2;
  else if (digit) want = -1;
  else want = code == -3 ? -3 : 1;
  if (code != want && !(dupInCase && code == -4 && name[0] != '\0')) {
    std::fprintf(stderr, "code %d for \"%s\", the rules give %d\n", code, name, want);
    std::abort();
  }
  // A reserved word can only match what the dictionary holds.
  if (code == -3 && ((mode & 0x80) == 0 || Lower(dict).find(Lower(name)) == std::string::npos)) {
    std::fprintf(stderr, "\"%s\" taken for a reserved word the dictionary does not hold\n", name);
    std::abort();
  }
  return 0;
}
