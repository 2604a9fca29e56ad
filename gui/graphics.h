// BGI-style immediate-mode graphics, keyboard and timing calls on the in-memory screen.
#pragma once
#include <cstddef>

// initgraph driver and result codes.
constexpr int DETECT = 0;
constexpr int VGA = 9;
constexpr int VGAHI = 2;
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grInvalidFont = -11;

// The sixteen colours by their EGA/VGA names; the values are their palette indices (gui/palette.h).
enum Colour : int {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
  DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White,
};

// Text fonts in use.
constexpr int DEFAULT_FONT = 0;
constexpr int SMALL_FONT = 2;
constexpr int GOTHIC_FONT = 4;
constexpr int HORIZ_DIR = 0;
constexpr int SOLID_FILL = 1;
constexpr int COPY_PUT = 0;

// Linked-in font and driver tokens handed to registerbgifont / registerbgidriver.
extern const char gothic_font[];
extern const char small_font[];
extern const char EGAVGA_driver[];

int registerbgifont(const void* font);
int registerbgidriver(const void* driver);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
void closegraph();
// Why initgraph failed, in the platform's words; nullptr when it gives none.
const char* GraphicsFailureDetail();

void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
void line(int x1, int y1, int x2, int y2);
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void circle(int x, int y, int radius);
void pieslice(int x, int y, int stangle, int endangle, int radius);

void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* textstring);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

int getch();
int kbhit();
void delay(unsigned ms);
void sound(unsigned hz);
void nosound();
