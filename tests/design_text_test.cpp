// Design texts as letters: what an editor saves as UTF-8 is what the wizard shows, and the older formats'
// byte texts open as before.
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/design_file.h"
#include "core/design_text.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "phases/scr.h"
#include "tests/support/letters.h"
#include "tests/support/screen_test.h"

namespace {
using nlohmann::json;

std::string DefaultJson() {
  InitDataStruc();
  return ModelToJson();
}

// The default design with its title replaced by text, as it stands in the file (between the quotes).
std::string WithTitle(const std::string& format, const std::string& text) {
  std::string j = DefaultJson();
  j.replace(j.find(kDesignFormat), std::strlen(kDesignFormat), format);
  const std::string from = "\"A Skeleton Program\"";
  j.replace(j.find(from), from.size(), "\"" + text + "\"");
  return j;
}

long LineOf(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  long line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}
}  // namespace

using DesignText = ScreenTest;

TEST_F(DesignText, EachLetterOpensAsItsByteOrIsRefusedByName) {
  for (const Letter& l : kLetters) {
    const std::string text = WithTitle(kDesignFormat, std::string("Caf") + l.utf8);
    Design d;
    std::string error;
    if (l.cp437 < 0) {
      EXPECT_FALSE(ParseDesign(text, &d, &error)) << l.what;
      const std::string message = "line " + std::to_string(LineOf(text, "\"TitleTxt\"")) +
                                  ": ScrItem.TitleTxt: holds the letter " + l.utf8 + " (U+";
      EXPECT_EQ(error.rfind(message, 0), 0u) << l.what << ": " << error;
      EXPECT_NE(error.find("which code page 437 lacks"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(ParseDesign(text, &d, &error)) << l.what << ": " << error;
    EXPECT_EQ(std::string(d.ScrItem.TitleTxt), std::string("Caf") + static_cast<char>(l.cp437)) << l.what;
    // Written back as the same letter, as the editor saved it.
    EXPECT_EQ(DesignToJson(d), text) << l.what;
  }
}

TEST_F(DesignText, EscapesMeanLettersFromFormatThreeOnAndBytesBefore) {
  struct Case {
    const char* format;
    const char* text;
    const char* bytes;
    const char* written;  // the title as format 3 writes it back
  } cases[] = {
      {kDesignFormat, "Caf\\u00E9 M\\u00FCller", "Caf\x82 M\x81ller", "Caf\xc3\xa9 M\xc3\xbcller"},
      {kDesignFormat2, "Caf\\u0082 M\\u0081ller", "Caf\x82 M\x81ller", "Caf\xc3\xa9 M\xc3\xbcller"},
      // In format 2, \u00E9 was the byte 0xE9, code page 437's Θ: it opens as it did.
      {kDesignFormat2, "Caf\\u00E9", "Caf\xe9", "Caf\xce\x98"},
      {kDesignFormat1, "\\u00DB\\u00B0", "\xdb\xb0", "\xe2\x96\x88\xe2\x96\x91"},
      // Control bytes and the no-break space stay escaped, and so readable; ☻ and \u0002 are both byte 2.
      {kDesignFormat, "a\\u0002\xe2\x98\xbb\\u007F\\u00A0", "a\x02\x02\x7f\xff", "a\\u0002\\u0002\\u007F\\u00A0"},
  };
  for (const Case& c : cases) {
    std::string text = WithTitle(c.format, c.text);
    if (std::strcmp(c.format, kDesignFormat1) == 0) {
      json j = json::parse(text);
      j.erase("Written");
      text = j.dump(2);
    }
    Design d;
    std::string error;
    ASSERT_TRUE(ParseDesign(text, &d, &error)) << c.format << " " << c.text << ": " << error;
    EXPECT_STREQ(d.ScrItem.TitleTxt, c.bytes) << c.text;
    const std::string again = DesignToJson(d);
    EXPECT_NE(again.find(std::string("\"Format\": \"") + kDesignFormat + "\""), std::string::npos);
    EXPECT_NE(again.find(std::string("\"TitleTxt\": \"") + c.written + "\""), std::string::npos) << again;
  }
}

TEST_F(DesignText, EveryByteATextCanHoldComesBackWhole) {
  // Each byte the line editor takes, spread over the descriptions and the menu's texts, through the
  // file and back, in as many designs as it takes.
  std::string all;
  for (int b = 2; b < 256; ++b)
    if (b != 8 && b != 9 && b != 13 && b != 27) all += static_cast<char>(b);
  for (std::size_t at = 0; at < all.size();) {
    InitDataStruc();
    Design d = TakeDesign();
    d.LstInd = kMaxElements;
    std::vector<std::pair<char*, std::size_t>> texts;
    for (int i = 0; i < kMaxElements; ++i) {
      d.EleLst[i] = {static_cast<int16_t>(i + 1), "", "", "Word", 0};
      std::snprintf(d.EleLst[i].Name, sizeof d.EleLst[i].Name, "F%d", i);
      texts.push_back({d.EleLst[i].Desc, sizeof d.EleLst[i].Desc - 1});
    }
    texts.push_back({d.ScrItem.TitleTxt, sizeof d.ScrItem.TitleTxt - 1});
    texts.push_back({d.ScrItem.AuthorTxt, sizeof d.ScrItem.AuthorTxt - 1});
    texts.push_back({d.ScrItem.MenuAskTxt, sizeof d.ScrItem.MenuAskTxt - 1});
    for (auto& [dst, room] : texts) {
      const std::size_t n = std::min(room, all.size() - at);
      std::memset(dst, 0, room + 1);
      std::memcpy(dst, n > 0 ? all.data() + at : "x", n > 0 ? n : 1);  // an element in use has a description
      at += n;
    }
    const std::string text = DesignToJson(d);
    Design back;
    std::string error;
    ASSERT_TRUE(ParseDesign(text, &back, &error)) << error;
    for (int i = 0; i < kMaxElements; ++i) EXPECT_STREQ(back.EleLst[i].Desc, d.EleLst[i].Desc) << i;
    EXPECT_STREQ(back.ScrItem.TitleTxt, d.ScrItem.TitleTxt);
    EXPECT_STREQ(back.ScrItem.AuthorTxt, d.ScrItem.AuthorTxt);
    EXPECT_STREQ(back.ScrItem.MenuAskTxt, d.ScrItem.MenuAskTxt);
    EXPECT_EQ(DesignToJson(back), text);
  }
}

TEST(DesignLetters, AreShownByThemselvesAndTheirNumber) {
  EXPECT_EQ(LetterShown(0x20AC), "\xe2\x82\xac (U+20AC)");
  EXPECT_EQ(LetterShown(0x1F600), "\xf0\x9f\x98\x80 (U+1F600)");
  EXPECT_EQ(LetterShown(0x0301), "U+0301");  // a combining accent shows nothing alone
  std::string bytes;
  uint32_t lacking = 0;
  EXPECT_FALSE(LettersToBytes("ab\xc3\xb8", &bytes, &lacking));
  EXPECT_EQ(lacking, 0xF8u);
  EXPECT_TRUE(LettersToBytes("\xe2\x95\x94\xc3\x9f", &bytes, &lacking));
  EXPECT_EQ(bytes, "\xc9\xe1");
}

// The wizard's screen shows a letter of a design file as the letter typed into it would show: the design
// screen, which shows the title, drawn the same as for the byte of code page 437.
class DesignLettersOnScreen : public PhaseTest {
 protected:
  std::vector<std::vector<uint8_t>> Drawn() {
    EXPECT_EQ(RunPhase(ScrDesign, "<wait 1>"), -1);
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& row : Screen().px) rows.emplace_back(std::begin(row), std::end(row));
    return rows;
  }
};

TEST_F(DesignLettersOnScreen, AsTheWizardShowsItsOwnByte) {
  InitDataStruc();
  SetText(ScrItem.TitleTxt, "Cafe");
  const auto plain = Drawn();
  for (const Letter& l : kLetters) {
    if (l.cp437 < 0) continue;
    Design d;
    std::string error;
    ASSERT_TRUE(ParseDesign(WithTitle(kDesignFormat, std::string("Caf") + l.utf8), &d, &error)) << error;
    PutDesign(d);
    const auto fromFile = Drawn();
    InitDataStruc();
    SetText(ScrItem.TitleTxt, (std::string("Caf") + static_cast<char>(l.cp437)).c_str());
    EXPECT_EQ(fromFile, Drawn()) << l.what;
    EXPECT_NE(fromFile, plain) << l.what << ": the letter is drawn, not an e";
  }
}
