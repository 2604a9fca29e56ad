// GenerateCode and CodeBinding: refusal, success and failure panels, the joined source, files left alone.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "codegen/code.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "tests/support/screen_test.h"

namespace {
constexpr char kStx = '\x02';

class CodegenGenerate : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InitDataStruc();
  }
  // Small templates whose outputs are easy to recognise.
  void WriteTemplates() {
    WriteFile("Declare.res", std::string("decl ") + kStx + "$1" + kStx + "\n");
    WriteFile("Module.res", std::string(1, kStx) + "1mod\n");
    WriteFile("Menus.res", std::string("menu ") + kStx + "5\n");
  }
  void Name(const char* n) { SetText(PasFName, n); }
  // The panel's frame and face: a white outline around a face of the given colour.
  void ExpectPanel(int face) {
    EXPECT_EQ(Px(180, 220), 15);
    EXPECT_EQ(Px(480, 270), 15);
    EXPECT_EQ(Px(190, 225), face);
    EXPECT_EQ(Px(470, 262), face);
    EXPECT_EQ(Px(485, 275), 0) << "drop shadow";
    EXPECT_EQ(backend().NowMs(), 1500u);
  }
  // True when the text row at y 240 holds white pixels between x1 and x2 and none outside them.
  bool TextSpans(int x1, int x2) {
    bool inside = false, outside = false;
    for (int y = 240; y < 248; ++y)
      for (int x = 182; x < 478; ++x)
        if (Px(x, y) == 15) (x >= x1 && x <= x2 ? inside : outside) = true;
    return inside && !outside;
  }
};

TEST_F(CodegenGenerate, EmptyNameIsRefusedAndWritesNothing) {
  WriteTemplates();
  Fill(1);
  GenerateCode();
  ExpectPanel(4);
  EXPECT_TRUE(TextSpans(250, 250 + 20 * 8)) << "Generation Aborted !";
  Snap("aborted");
  for (const char* f : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp", ".Pas"}) EXPECT_FALSE(FileExists(f)) << f;
}

TEST_F(CodegenGenerate, SourceIsTheThreePartsJoined) {
  WriteTemplates();
  Fill(1);
  Name("ABC.Pas");
  GenerateCode();
  ExpectPanel(3);
  EXPECT_TRUE(TextSpans(220, 220 + 29 * 8)) << "Program Source Code Created !";
  Snap("created");
  EXPECT_EQ(ReadFile("Declare.tmp"), "decl VariableName\n");
  EXPECT_EQ(ReadFile("ProgMod.tmp"), "mod\n");
  EXPECT_EQ(ReadFile("Menus.tmp"), "menu A Skeleton Program\n");
  EXPECT_EQ(ReadFile("ABC.Pas"), "decl VariableName\nmod\nmenu A Skeleton Program\n");
  for (const std::string& f : FilesIn(".")) EXPECT_NE(f.back(), '~') << f << ": a temporary file is left";
}

TEST_F(CodegenGenerate, NothingToJoinIsAFailureAndWritesNothing) {
  // No template and no intermediate file: there is no program to write, so no success is shown and
  // no source (an older one stays as it was).
  struct Case {
    const char* what;
    const char* old;  // an older source, or nullptr for none
  };
  const Case cases[] = {{"no older source", nullptr}, {"older source stays", "old source"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("NONE.Pas");
    if (c.old) WriteFile("NONE.Pas", c.old);
    Name("NONE.Pas");
    EXPECT_FALSE(CodeBinding());
    Fill(0);
    const uint64_t before = backend().NowMs();
    GenerateCode();
    EXPECT_EQ(backend().NowMs() - before, 1500u);
    EXPECT_EQ(Px(190, 225), 4);
    EXPECT_TRUE(TextSpans(226, 226 + 26 * 8)) << "Cannot write source file !";
    EXPECT_EQ(FilesIn("."), c.old ? std::vector<std::string>{"NONE.Pas"} : std::vector<std::string>{});
    if (c.old) {
      EXPECT_EQ(ReadFile("NONE.Pas"), c.old);
    }
  }
}

TEST_F(CodegenGenerate, BindingJoinsWhatIsThere) {
  struct Case {
    const char* what;
    const char* declare;  // nullptr: no such intermediate file
    const char* module;
    const char* menus;
    const char* source;
  };
  static const std::string kLong(300, 'x');
  const Case cases[] = {
      {"last line without a line end runs on", "part one", "two\nlast", "three", "part onetwo\nlastthree"},
      {"missing module part is left out", "decl\n", nullptr, "menu\n", "decl\nmenu\n"},
      {"empty parts give an empty source", "", "", "", ""},
      {"long lines pass whole", kLong.c_str(), "", "\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* names[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};
    const char* parts[] = {c.declare, c.module, c.menus};
    std::string joined;
    for (int i = 0; i < 3; ++i) {
      std::remove(names[i]);
      if (parts[i]) WriteFile(names[i], parts[i]), joined += parts[i];
    }
    Name("JOIN.Pas");
    ASSERT_TRUE(CodeBinding());
    EXPECT_EQ(ReadFile("JOIN.Pas"), c.source ? std::string(c.source) : joined);
  }
}

TEST_F(CodegenGenerate, BindingLeavesOutPartsThatAreNoOrdinaryFiles) {
  // A FIFO is neither waited on nor read, a folder adds nothing: neither is a part of the program, and
  // with no other part there is nothing to join.
  struct Case {
    const char* what;
    const char* kinds;   // the three parts in order: 'f' a file, 'p' a FIFO, 'd' a folder
    const char* source;  // what the binding writes; nullptr: nothing, the old source stays
  };
  const Case cases[] = {
      {"three FIFOs", "ppp", nullptr},
      {"three folders", "ddd", nullptr},
      {"a FIFO and a folder", "pd-", nullptr},
      {"a file after a FIFO and a folder", "pdf", "menus\n"},
      {"a FIFO between two files", "fpf", "declare\nmenus\n"},
      {"a folder between two files", "fdf", "declare\nmenus\n"},
  };
  const char* names[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};
  const char* texts[] = {"declare\n", "module\n", "menus\n"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* n : names) {
      std::remove(n);
      rmdir(n);
    }
    for (int i = 0; i < 3; ++i) {
      if (c.kinds[i] == 'f') WriteFile(names[i], texts[i]);
      if (c.kinds[i] == 'p') {
        ASSERT_EQ(mkfifo(names[i], 0600), 0);
      }
      if (c.kinds[i] == 'd') {
        ASSERT_EQ(mkdir(names[i], 0700), 0);
      }
    }
    WriteFile("PART.Pas", "old source");
    Name("PART.Pas");
    EXPECT_EQ(CodeBinding(), c.source != nullptr);
    EXPECT_EQ(ReadFile("PART.Pas"), c.source ? c.source : "old source");
    for (const std::string& f : FilesIn(".")) EXPECT_NE(f.back(), '~') << f << ": a temporary file is left";
  }
}

TEST_F(CodegenGenerate, MissingTemplateKeepsTheEarlierIntermediateFile) {
  WriteTemplates();
  Name("RUN.Pas");
  GenerateCode();
  std::remove("Module.res");
  SetText(ScrItem.TitleTxt, "Second");
  GenerateCode();
  EXPECT_EQ(ReadFile("ProgMod.tmp"), "mod\n");
  EXPECT_EQ(ReadFile("RUN.Pas"), "decl VariableName\nmod\nmenu Second\n");
  std::remove("ProgMod.tmp");
  GenerateCode();
  EXPECT_FALSE(FileExists("ProgMod.tmp"));
  EXPECT_EQ(ReadFile("RUN.Pas"), "decl VariableName\nmenu Second\n");
}

TEST_F(CodegenGenerate, SourceOfAnotherLetterCaseIsReplaced) {
  WriteTemplates();
  WriteFile("student.pas", "old");
  Name("STUDENT.Pas");
  GenerateCode();
  EXPECT_EQ(ReadFile("student.pas"), "decl VariableName\nmod\nmenu A Skeleton Program\n");
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
}

TEST_F(CodegenGenerate, UnwritableSourceShowsFailureAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    const char* name;
    const char* blocker;  // a directory that stands in the way
  };
  const Case cases[] = {
      {"name with a path in it", "sub/X.Pas", nullptr},
      {"intermediate file cannot be created", "OLD.Pas", "Menus.tmp"},
      {"source name is a folder", "DIR.Pas", "DIR.Pas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(0);
    for (const char* f : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"}) std::remove(f);
    WriteTemplates();
    WriteFile("OLD.Pas", "old source");
    mkdir("sub", 0700);
    if (c.blocker) {
      ASSERT_EQ(mkdir(c.blocker, 0700), 0);
    }
    const uint64_t before = backend().NowMs();
    Name(c.name);
    GenerateCode();
    EXPECT_EQ(backend().NowMs() - before, 1500u);
    EXPECT_EQ(Px(190, 225), 4);
    EXPECT_EQ(Px(180, 220), 15);
    EXPECT_TRUE(TextSpans(226, 226 + 26 * 8)) << "Cannot write source file !";
    EXPECT_EQ(ReadFile("OLD.Pas"), "old source");
    EXPECT_FALSE(FileExists("sub/X.Pas"));
    for (const std::string& f : FilesIn(".")) EXPECT_NE(f.back(), '~') << f << ": a temporary file is left";
    if (c.blocker) rmdir(c.blocker);
  }
}

// The unit is written beside the source only when a template of the generation wrote its name, and then
// first: without it no source is written, and a link in its place is never written through.
TEST_F(CodegenGenerate, TheUnitIsWrittenWhenATemplateWritesItsName) {
  const std::string marker = std::string(1, kStx) + "* torvane-extended\n";
  const std::string unit = std::string("uses ") + kStx + "u;\n";
  struct Case {
    const char* what;
    std::string declare, menus;  // the templates; Module.res writes "mod"
    bool data;                   // the unit's data file is there
    const char* before;          // a file already in the unit's place, by this name (nullptr: none)
    std::vector<std::string> written;
    const char* source;          // what ABC.Pas holds afterwards (nullptr: none)
  };
  const Case cases[] = {
      {"a template without the marker", unit, "menu\n", true, nullptr, {"ABC.Pas"}, "uses ;\nmod\nmenu\n"},
      {"the declaration template", marker + unit, "menu\n", true, nullptr, {"ABC.Pas", "TorvaneRecords.pas"},
       "uses TorvaneRecords;\nmod\nmenu\n"},
      {"the menu template", "decl\n", marker + unit, true, nullptr, {"ABC.Pas", "TorvaneRecords.pas"},
       "decl\nmod\nuses TorvaneRecords;\n"},
      {"a conditional that does not hold", marker + kStx + "(x" + unit + kStx + ")", "menu\n", true, nullptr,
       {"ABC.Pas"}, "mod\nmenu\n"},
      {"another letter case already there", marker + unit, "", true, "torvanerecords.pas",
       {"ABC.Pas", "torvanerecords.pas"}, "uses TorvaneRecords;\nmod\n"},
      {"no data file for the unit", marker + unit, "", false, nullptr, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : FilesIn(".")) std::remove(f.c_str());
    InitDataStruc();
    Opt[kDelete] = 1;  // the 'x' condition fails
    WriteFile("Declare.res", c.declare);
    WriteFile("Module.res", std::string(1, kStx) + "1mod\n");
    WriteFile("Menus.res", c.menus);
    if (c.data) WriteFile("TorvaneRecords.res", "unit TorvaneRecords;\n");
    if (c.before) WriteFile(c.before, "an older unit");
    Name("ABC.Pas");
    GenerateCode();
    EXPECT_EQ(WrittenSourceFiles(), c.written);
    EXPECT_EQ(FileExists("ABC.Pas"), c.source != nullptr);
    if (c.source) {
      EXPECT_EQ(ReadFile("ABC.Pas"), c.source);
    }
    const bool unitWritten = c.written.size() == 2;
    EXPECT_EQ(FileExists(c.before ? c.before : "TorvaneRecords.pas"), unitWritten || c.before);
    if (unitWritten) {
      EXPECT_EQ(ReadFile(c.written[1]), "unit TorvaneRecords;\n");
    }
    // A missing data file is the failure named, in words for the user.
    EXPECT_EQ(LastGenerationFailure().File, c.data ? "" : "TorvaneRecords.res");
    EXPECT_EQ(LastGenerationFailure().Why,
              c.data ? "" : "was not found, and the templates use the unit TorvaneRecords, whose text it holds");
  }

  // A link in the unit's place is refused: no source is written and the link's target is untouched.
  for (const std::string& f : FilesIn(".")) std::remove(f.c_str());
  WriteFile("Declare.res", marker + unit);
  WriteFile("TorvaneRecords.res", "unit TorvaneRecords;\n");
  WriteFile("target.txt", "not ours");
  ASSERT_EQ(symlink("target.txt", "TorvaneRecords.pas"), 0);
  Name("ABC.Pas");
  GenerateCode();
  EXPECT_TRUE(WrittenSourceFiles().empty());
  EXPECT_FALSE(FileExists("ABC.Pas"));
  EXPECT_EQ(ReadFile("target.txt"), "not ours");
  EXPECT_TRUE(TextSpans(226, 226 + 26 * 8)) << "Cannot write source file !";
}
}  // namespace
