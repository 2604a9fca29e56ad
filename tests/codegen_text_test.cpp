// The generators as functions of a template's text: a template case is a line of a table, and the
// text gives byte for byte what the generator writes from a file of that text.
#include <string>

#include "codegen/code.h"
#include "core/struc.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
// Kept as a string of its own and joined with +, because a hex escape takes in each hex digit that
// follows: "\x025" in one literal would not be the byte 2 and then a '5'.
const std::string kStx = "\x02";
// The line end belongs to the marker: a template of just this text gives empty output, so the
// marker line leaves nothing behind in the cases below.
const std::string kMarker = kStx + "* torvane-extended\n";

using TextGenerator = std::string (*)(const std::string&);

// One row: gen is called with templ and must return exactly want; what labels the row when it
// fails.
struct TextCase {
  const char* what;
  TextGenerator gen;
  std::string templ;
  std::string want;
};

class CodegenText : public ScreenTest {
 protected:
  // The generators read the global model, so each test starts from the same one. InitDataStruc
  // puts in a default element, which ClearElements removes before the three known ones are added;
  // the order of the calls is the order in which blocks list them.
  void SetUp() override {
    ScreenTest::SetUp();
    InitDataStruc();
    ClearElements();
    AddElement("Age", "Integer", "Student Age", 0);
    AddElement("Name", "String", "Full Name", 20);
    AddElement("Type", "Char", "Kind of member", 0);  // a word of the language
    DStrucItem.DStrucType = 1;
    // The size that the '?' code writes, hence the "50" in the table.
    DStrucItem.ArrMax = 50;
  }
};

// The same codes show both modes. With the marker, the block writes each name with ", " between
// them: "Age, Name, Type". Without it, the four codes vanish and just the plain ", " between them
// is left.
TEST_F(CodegenText, TemplateCasesAsLinesOfATable) {
  // Where a text in memory ends, as a template file does.
  const TextCase cases[] = {
      {"empty declare template", DeclareText, "", ""},
      {"empty module template", ModuleText, "", ""},
      {"empty menu template", MenusText, "", ""},
      {"an STX as the last byte", DeclareText, "ab" + kStx, "ab"},
      {"a command as the last bytes", MenusText, "t=" + kStx + "5", "t=A Skeleton Program"},
      {"a dropped line that runs to the end", DeclareText, "a" + kStx + "*rest", "a"},
      {"a field list cut short by the end", DeclareText, "x" + kStx + "$1", "x"},
      {"the array size, and a line dropped for an array", DeclareText, kStx + "?\n" + kStx + ">gone\nkept", "50\nkept"},
      {"the array's module section", ModuleText, kStx + "1list\n" + kStx + "3arr" + kStx + "A add\n", "arr add\n"},
      {"the marker as the whole template", DeclareText, kMarker, ""},
      {"the marker switches the codes on", DeclareText,
       kMarker + kStx + "[" + kStx + "n" + kStx + ",, " + kStx + "]", "Age, Name, Type"},
      {"without the marker they mean nothing", DeclareText,
       kStx + "* plain\n" + kStx + "[" + kStx + "n" + kStx + ",, " + kStx + "]", ", "},
      {"a block's body without its end", MenusText, kMarker + kStx + "[<" + kStx + "i>", "<1><2><3>"},
      {"a conditional without its end", ModuleText, kMarker + kStx + "3" + kStx + "(S has text" + kStx + "(B no",
       " has text"},
      {"the unit's name", DeclareText, kMarker + "uses " + kStx + "u;", "uses TorvaneRecords;"},
      {"the unit's name in a module section", ModuleText, kMarker + kStx + "3uses " + kStx + "u;\n",
       "uses TorvaneRecords;\n"},
      {"the unit's name in the menu template", MenusText, kMarker + "uses " + kStx + "u;", "uses TorvaneRecords;"},
      {"no unit without the marker", DeclareText, "uses " + kStx + "u;", "uses ;"},
      {"a '&' before the name that is a word of the language", DeclareText,
       kMarker + kStx + "[" + kStx + "(&&" + kStx + ")" + kStx + "n" + kStx + ",, " + kStx + "]", "Age, Name, &Type"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(c.gen(c.templ), c.want) << c.what;
}

TEST_F(CodegenText, ShippedTemplatesGiveWhatTheFilesGet) {
  struct Generator {
    const char* templ;
    const char* out;
    bool (*file)();
    TextGenerator text;
  };
  const Generator gens[] = {{"Declare.res", "Declare.tmp", DeclareGenerator, DeclareText},
                            {"Module.res", "ProgMod.tmp", ModuleGenerator, ModuleText},
                            {"Menus.res", "Menus.tmp", MenuGenerator, MenusText}};
  // The generators open their templates by bare name, so the copies must be in place before the
  // first run.
  CopyShippedData();
  struct Design {
    int structure;  // DStrucType
    int single;     // SingleList
    const char* modules;
  };
  // An array, a single list and a double list twice, with differing module selections.
  const Design designs[] = {{1, 1, "AVD"}, {0, 1, "AVMPDB"}, {0, 0, ""}, {0, 0, "MP"}};
  for (const Design& d : designs) {
    DStrucItem.DStrucType = static_cast<int16_t>(d.structure);
    DStrucItem.SingleList = static_cast<int16_t>(d.single);
    SelectModules(d.modules);
    for (const Generator& g : gens) {
      SCOPED_TRACE(std::string(g.templ) + ", structure " + std::to_string(d.structure) + "/" +
                   std::to_string(d.single) + ", modules " + d.modules);
      // Stops here on failure, since an output left by the previous design could otherwise be
      // compared.
      ASSERT_TRUE(g.file());
      const std::string written = ReadFile(g.out);
      // Two empty results would agree and prove nothing.
      ASSERT_FALSE(written.empty());
      // Runs on the same model as the file run just before it. Comparing inside EXPECT_TRUE keeps
      // a mismatch from printing both whole texts.
      EXPECT_TRUE(g.text(ReadFile(g.templ)) == written) << "the text differs from the file";
    }
  }
}
}  // namespace
