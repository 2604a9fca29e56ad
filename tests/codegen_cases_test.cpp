// Walks tests/codegen_cases/<case>/: each folder holds a template, a design and the expected output.
//
// Files of a case, read byte for byte except that \xHH stands for one byte, \\ for a backslash, and one
// final line end of the file is not part of its content (write \x0A for a line end that matters there):
//   design    key value lines: generator declare|module|menu (required); struct array|single|double;
//             arrmax N; field NAME TYPE DESC (replaces the default element list, one per line; TYPE
//             String:N gives a String of MaxLen N); nofields; key SLOT (DBKey); modules LETTERS (the selected ones among A V M P D B); colors MENU TXT BORDER
//             BORDERTXT BACKGROUND; title/author/prompt TEXT; template_name NAME (name on disk).
//   template  the template text.
//   expected  the intermediate file the generator must write; absent when it must not be written. The
//             generator as a function of the template's text must give the same bytes.

#include <cstring>
#include <sstream>

#include "codegen/code.h"
#include "core/struc.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kCases = std::string(TORVANE_SOURCE_DIR) + "/tests/codegen_cases";

struct Generator {
  const char* name;
  const char* templ;
  const char* out;
  bool (*run)();
  std::string (*text)(const std::string&);
};
const Generator kGenerators[] = {{"declare", "Declare.res", "Declare.tmp", DeclareGenerator, DeclareText},
                                 {"module", "Module.res", "ProgMod.tmp", ModuleGenerator, ModuleText},
                                 {"menu", "Menus.res", "Menus.tmp", MenuGenerator, MenusText}};

// Sets the model from a design file; returns the generator it names.
const Generator* ApplyDesign(const std::string& text, std::string& templateName) {
  InitDataStruc();
  const Generator* gen = nullptr;
  bool fieldsGiven = false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key;
    ls >> key;
    std::string rest;
    std::getline(ls >> std::ws, rest);
    if (key == "generator") {
      for (const Generator& g : kGenerators)
        if (rest == g.name) gen = &g;
    } else if (key == "struct") {
      DStrucItem.DStrucType = rest == "array" ? 1 : 0;
      DStrucItem.SingleList = rest == "double" ? 0 : 1;
    } else if (key == "arrmax") {
      DStrucItem.ArrMax = static_cast<int16_t>(std::stoi(rest));
    } else if (key == "field" || key == "nofields") {
      if (!fieldsGiven) {
        ClearElements();
        fieldsGiven = true;
      }
      if (key == "nofields") continue;
      std::istringstream fs(rest);
      std::string name, type, desc;
      fs >> name >> type;
      std::getline(fs >> std::ws, desc);
      int16_t MaxLen = 0;
      const std::size_t colon = type.find(':');
      if (colon != std::string::npos) {
        MaxLen = static_cast<int16_t>(std::stoi(type.substr(colon + 1)));
        type.resize(colon);
      }
      AddElement(name, type, DecodeFixture(desc), MaxLen);
    } else if (key == "key") {
      DBKey = static_cast<int16_t>(std::stoi(rest));
    } else if (key == "modules") {
      SelectModules(rest);
    } else if (key == "colors") {
      std::istringstream cs(rest);
      int c[5];
      for (int& v : c) cs >> v;
      SetMenuColours(c);
    } else if (key == "title") {
      SetText(ScrItem.TitleTxt, DecodeFixture(rest).c_str());
    } else if (key == "author") {
      SetText(ScrItem.AuthorTxt, DecodeFixture(rest).c_str());
    } else if (key == "prompt") {
      SetText(ScrItem.MenuAskTxt, DecodeFixture(rest).c_str());
    } else if (key == "template_name") {
      templateName = rest;
    }
  }
  return gen;
}

}  // namespace

using CodegenCases = ScreenTest;

TEST_F(CodegenCases, EveryFixtureCaseWritesItsExpectedOutput) {
  ForEachFixtureCase(kCases, "design", 30, [&](const std::string&, const std::string& dir) {
    std::string templateName;
    const Generator* gen = ApplyDesign(ReadFile(dir + "design"), templateName);
    ASSERT_NE(gen, nullptr) << "design names no generator";
    for (const Generator& g : kGenerators) {
      std::remove(g.templ);
      std::remove(g.out);
    }
    if (templateName.empty()) templateName = gen->templ;
    const std::string templ = DecodeFixture(ReadFile(dir + "template"));
    WriteFile(templateName, templ);
    EXPECT_TRUE(gen->run());
    if (FileExists(dir + "expected")) {
      ASSERT_TRUE(FileExists(gen->out)) << gen->out << " not written";
      const std::string want = DecodeFixture(ReadFile(dir + "expected"));
      const std::string got = ReadFile(gen->out);
      EXPECT_EQ(VisibleBytes(got), VisibleBytes(want));
      EXPECT_EQ(VisibleBytes(gen->text(templ)), VisibleBytes(want)) << "from the template's text";
    } else {
      EXPECT_FALSE(FileExists(gen->out));
    }
    std::remove(templateName.c_str());
  });
}
