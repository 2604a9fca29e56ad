// The extension's words of the language (the '&' condition): the words of the shipped dictionary RWord.Dic,
// which lists what Free Pascal's default mode refuses as identifiers, and the three that the dictionary
// leaves out for their length, in any letter case; identifiers that are no such word are not.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "codegen/template_ext.h"
#include "tests/support/files.h"

TEST(TemplateExt, TheWordsOfTheLanguageAreTheDictionarysAndTheLongOnes) {
  std::istringstream dic(ReadFile(std::string(TORVANE_SOURCE_DIR) + "/data/RWord.Dic"));
  std::string line;
  int words = 0;
  while (std::getline(dic, line)) {
    if (line.empty() || line[0] == '\x02') continue;
    ++words;
    EXPECT_TRUE(IsPascalWord(line.c_str())) << line;
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(IsPascalWord(upper.c_str())) << upper;
  }
  EXPECT_GT(words, 50);
  for (const char* w : {"implementation", "initialization", "resourcestring"}) EXPECT_TRUE(IsPascalWord(w)) << w;
  for (const char* w : {"Integer", "String_", "begins", "absolute", "forward", "Self", "Result", "Exit", "True", ""})
    EXPECT_FALSE(IsPascalWord(w)) << w;
}
