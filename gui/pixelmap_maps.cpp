// The colour maps of the icons and the radio button, exactly as drawn.
#include "gui/pixelmap.h"

namespace {
// The arrow of the summary detail pages (15 x 17).
const char* const kArrowRows[] = {
    "...CC..........",
    "...CC..........",
    "....CC0........",
    "CCCCCCC........",
    "..CCCCCCC......",
    "..000CCCCC.....",
    "....00CCCCC....",
    ".......CCCC0...",
    "........CCC00..",
    "........CCC00..",
    "........CCC00..",
    "......CCCCCCC..",
    ".......CCCCC0..",
    "........CCC0000",
    ".........C0000.",
    "..........000..",
    "...........0...",
};
// The pen that marks the current choice (18 x 18).
const char* const kPenRows[] = {
    "...............F.F",
    ".............FF7FF",
    "............FF7FFF",
    "..........F.F7FF..",
    "..........FF7F77F.",
    "........F.F7FFFF..",
    ".......FFF7FFFF...",
    ".......FF7F7......",
    "......FF7F7FF.....",
    "......F7FFFF......",
    "......FFF.........",
    ".....FFF..........",
    "....FF............",
    "...FF.............",
    "..FF..............",
    "..F...............",
    ".F................",
    "F.................",
};
// The marker of a present file or a selected module (9 x 7).
const char* const kTickRows[] = {
    "......AA.",
    ".....AA00",
    "....AA00.",
    "AA.AA00..",
    ".AAA00...",
    "..A00....",
    "...0.....",
};
// The marker of a missing file or a module left out (9 x 7).
const char* const kCrossRows[] = {
    "CC...CC..",
    ".0CCCC00.",
    "...CC00..",
    "..C.0CC..",
    ".CC0..CC.",
    "CC00...C0",
    ".00.....0",
};
// The key beside the search key (7 x 15).
const char* const kKeyRows[] = {
    ".7777..",
    "770077.",
    "770.770",
    ".777700",
    "..7700.",
    "..770..",
    "..770..",
    "..777..",
    "..7770.",
    "..7700.",
    "..777..",
    "..7770.",
    "..7700.",
    "...70..",
    "....0..",
};
// The printer of the Print module (20 x 16).
const char* const kPrintRows[] = {
    "........FFFFFFFFF...",
    ".......FFFFFFFFFF0..",
    ".......FFFFFFFFF00..",
    ".......FFFFFFFFF0...",
    ".......FFFFFFFF00...",
    "......FFFFFFFFF0....",
    "...77FFFFFFFFFF7777.",
    "..770000000000007770",
    ".7777777777777777700",
    "7777777777777777707.",
    ".0000000000000000770",
    "77777777777777777770",
    "7777777777997CC77770",
    "77777777777777777700",
    ".777777777777777700.",
    "..0000000000000000..",
};
// The icon of the Modify module (13 x 22).
const char* const kModiRows[] = {
    "....FFFF.....",
    "....FFFF0....",
    "....FFFF0....",
    "....FFFF0....",
    "....FFFF0....",
    "....FFFF0....",
    ".....FF00....",
    "....FFFF.....",
    "...444444....",
    "...4444440...",
    "..44444444...",
    ".4444444444..",
    "444FFFFF4444.",
    "44FFFFFFF4440",
    "44FFFFFFF4440",
    "44FFFFFFF4440",
    "44FFFFFFF4440",
    "44FFFFFFF4440",
    "444FFFFF44440",
    ".444444444400",
    "..4444444400.",
    "...00000000..",
};
// The table on the page of the View module (15 x 20).
const char* const kViewRows[] = {
    "9C99..777777...",
    "C99............",
    "9999..7777777..",
    "...............",
    "777777777777777",
    "7..7.....7....7",
    "7..7.....7....7",
    "777777777777777",
    "7..7.....7....7",
    "70070000.700..7",
    "7..7.....7....7",
    "70.70....7000.7",
    "7..7.....7....7",
    "70.70000.7.00.7",
    "7..7.....7....7",
    "7007.000.700..7",
    "7..7.....7....7",
    "70.7000..700..7",
    "7..7.....7....7",
    "777777777777777",
};
// The waste bin of the Delete module (18 x 21).
const char* const kDelRows[] = {
    ".......777........",
    "..7777777777777...",
    "..77777777777770..",
    "77888888888888877.",
    "777777777777777770",
    ".77777777777777700",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7787878787878770.",
    ".7777878787877770.",
    "..777777777777700.",
    "...0000000000000..",
};
// The icon before the web address (18 x 15).
const char* const kWebRows[] = {
    "..F....F..........",
    "..FF.FFF0.........",
    "...FF.0FFF......F.",
    "..F.FF.F00FF.FFF.0",
    "..F0.FFFFF.FFF000.",
    "FFFF.FF0F0F.0F0...",
    ".0FFFF0F.FFFFF0...",
    "..F00FF.F.F00FFFF.",
    "..FFFFFFFFF0..F000",
    "..FF000F00FF.F.0..",
    "FFF0FFFFF..F0F0...",
    ".000.0F00FFFF.0...",
    "......F0..00F0....",
    "......F0.....F....",
    ".......0......0...",
};
// The envelope before the e-mail address (16 x 10).
const char* const kMailRows[] = {
    "FFFFFFFFFFFFFFF.",
    "F99CC99CC99CC970",
    "FCFFFFFFFFFFF970",
    "FCFFFFFFFFFFFC70",
    "F9FFFFFFFFFFFC70",
    "F9FFFFFFFFFFF970",
    "FCFFFFFFFFFFF970",
    "FC99CC99CC99CC70",
    "7777777777777770",
    ".000000000000000",
};
// The radio button (8 x 8).
const char* const kOptRows[] = {
    ".00000F.",
    "0077777F",
    "0777777F",
    "0777777F",
    "0777777F",
    "0777777F",
    "F77777FF",
    ".FFFFFF.",
};
}  // namespace

const PixelMap kArrowMap = {15, 17, kArrowRows};
const PixelMap kPenMap = {18, 18, kPenRows};
const PixelMap kTickMap = {9, 7, kTickRows};
const PixelMap kCrossMap = {9, 7, kCrossRows};
const PixelMap kKeyMap = {7, 15, kKeyRows};
const PixelMap kPrintMap = {20, 16, kPrintRows};
const PixelMap kModiMap = {13, 22, kModiRows};
const PixelMap kViewMap = {15, 20, kViewRows};
const PixelMap kDelMap = {18, 21, kDelRows};
const PixelMap kWebMap = {18, 15, kWebRows};
const PixelMap kMailMap = {16, 10, kMailRows};
const PixelMap kOptMap = {8, 8, kOptRows};
