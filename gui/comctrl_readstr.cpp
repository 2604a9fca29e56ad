// The line editor: a blinking cursor, typing, Backspace, Enter to take the text, Esc to keep the old.
#include "gui/comctrl.h"

#include "gui/graphics.h"
#include "gui/pc_keys.h"
#include "gui/screen_words.h"

namespace {
constexpr std::size_t kBufferChars = 79;  // an 80-byte buffer with its terminator
constexpr unsigned kBlinkMs = 80;

// The field's text as the screen's words give it, while it is edited.
struct Edited {
  Edited(int x, int y, const std::string& text) { EditingAt(x, y, text); }
  ~Edited() { EditEnded(); }
  Edited(const Edited&) = delete;
  Edited& operator=(const Edited&) = delete;
};

void DrawIn(int colour, int x, int y, const std::string& s) {
  setcolor(colour);
  outtextxy(x, y, s.c_str());
}

// One half of a blink: takes a waiting key byte at once, else lets the half pass.
int KeyOrWait() {
  if (kbhit()) return getch();
  delay(kBlinkMs);
  return -1;
}
}  // namespace

std::string ReadSTR(int strX, int strY, const char* str, int MaxCh) {
  const std::string initial = std::string(str).substr(0, kBufferChars);
  std::string text = initial;
  const int bk = static_cast<int>(getpixel(strX - 1, strY));
  const int tc = bk < LightGray ? White : Black;
  DrawIn(tc, strX, strY, text);
  Edited edited(strX, strY, text);
  for (;;) {
    const int n = static_cast<int>(text.size());
    // The block waits in the cell after the text; on a full field "_" sits on the last character.
    const bool room = n < MaxCh;
    const char* cursor = room ? "\xDB" : "_";
    const int cx = strX + 8 * (room ? n : n - 1);
    int key;
    {
      UnspokenText mark;
      DrawIn(tc, cx, strY, cursor);
      key = KeyOrWait();
      DrawIn(bk, cx, strY, cursor);
      // "_" shares its row with the descenders of the character under it: draw that character again.
      if (!room && n > 0) DrawIn(tc, cx, strY, text.substr(n - 1));
    }
    // A cycle takes at most one key: after a key in the shown half the hidden half is waited out.
    if (key < 0)
      key = KeyOrWait();
    else
      delay(kBlinkMs);
    switch (key) {
      case -1:
      case CtrlLetterByte('a'):
      case kKeyTab:
        break;
      case kKeyExtended:
        getch();  // the scan code of an extended key, which means nothing here
        break;
      case kKeyBackspace:
        if (n > 0) {
          DrawIn(bk, strX, strY, text);
          text.pop_back();
          DrawIn(tc, strX, strY, text);
          EditingAt(strX, strY, text);
        }
        break;
      case kKeyEnter:
        return text;
      case kKeyEsc:
        // The field shows the text that is kept, not the one given up.
        DrawIn(bk, strX, strY, text);
        DrawIn(tc, strX, strY, initial);
        return initial;
      default:
        if (room && text.size() < kBufferChars) {
          text += static_cast<char>(key);
          DrawIn(tc, strX, strY, text);
          EditingAt(strX, strY, text);
        }
        break;
    }
  }
}
