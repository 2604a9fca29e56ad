// Build-time font converter: writes the PC 8 x 8 glyphs and two Hershey stroked faces as C++ tables.
//
// fontgen OUT.cpp CP865_PSF UNI2_PSF SMALL_JHF GOTHIC_JHF
//
// The 8 x 8 glyphs come from console-data's cp865-8x8 font, which is laid out as code page 437 except
// where code page 865 differs; those bytes are looked up by their code page 437 character in the
// Unicode table of console-setup's Uni2-VGA8 font.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp437.h"

namespace {

[[noreturn]] void Fail(const std::string& msg) {
  std::fprintf(stderr, "fontgen: %s\n", msg.c_str());
  std::exit(1);
}

std::vector<uint8_t> ReadGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) Fail("cannot open " + path);
  std::vector<uint8_t> data;
  uint8_t buf[16384];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  const bool bad = n < 0;
  gzclose(f);
  if (bad) Fail("cannot decompress " + path);
  return data;
}

struct PsfFont {
  std::vector<std::vector<uint8_t>> glyphs;  // 8 rows each
  std::multimap<uint32_t, int> unicode;      // code point -> glyph index
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Reads a PSF1 or PSF2 console font of 8 x 8 glyphs with its Unicode table, if any.
PsfFont ReadPsf(const std::string& path) {
  const std::vector<uint8_t> d = ReadGzip(path);
  PsfFont font;
  size_t count = 0, glyphBytes = 0, at = 0;
  bool hasTable = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const uint8_t mode = d[2];
    count = (mode & 1) ? 512 : 256;
    glyphBytes = d[3];
    hasTable = (mode & 6) != 0;
    at = 4;
    if (glyphBytes != 8) Fail(path + ": glyphs are not 8 pixels high");
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xb5 && d[2] == 0x4a && d[3] == 0x86) {
    psf2 = true;
    at = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    glyphBytes = Le32(d, 20);
    if (Le32(d, 24) != 8 || Le32(d, 28) != 8 || glyphBytes != 8) Fail(path + ": glyphs are not 8 x 8");
  } else {
    Fail(path + ": not a PSF console font");
  }
  if (count < 256 || d.size() < at + count * glyphBytes) Fail(path + ": truncated font");
  for (size_t i = 0; i < count; ++i, at += glyphBytes)
    font.glyphs.emplace_back(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + glyphBytes));
  if (!hasTable) return font;
  // The table lists, per glyph, the code points it shows, then sequences (ignored), then a terminator.
  size_t glyph = 0;
  bool inSequence = false;
  while (at < d.size() && glyph < count) {
    uint32_t cp;
    if (psf2) {
      const uint8_t b = d[at];
      if (b == 0xFF) { ++glyph; inSequence = false; ++at; continue; }
      if (b == 0xFE) { inSequence = true; ++at; continue; }
      int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
      ++at;
      for (; extra > 0 && at < d.size(); --extra, ++at) cp = cp << 6 | (d[at] & 0x3F);
    } else {
      if (at + 2 > d.size()) break;
      cp = d[at] | d[at + 1] << 8;
      at += 2;
      if (cp == 0xFFFF) { ++glyph; inSequence = false; continue; }
      if (cp == 0xFFFE) { inSequence = true; continue; }
    }
    if (!inSequence) font.unicode.emplace(cp, static_cast<int>(glyph));
  }
  return font;
}

std::vector<std::vector<uint8_t>> PcGlyphs(const std::string& cp865Path, const std::string& uni2Path) {
  const PsfFont cp865 = ReadPsf(cp865Path);
  const PsfFont uni2 = ReadPsf(uni2Path);
  std::vector<std::vector<uint8_t>> out(cp865.glyphs.begin(), cp865.glyphs.begin() + 256);
  // Code page 865 puts o-slash, O-slash and the currency sign where code page 437 has the cent sign,
  // the yen sign and the right guillemet.
  for (int b : {0x9B, 0x9D, 0xAF}) {
    auto it = uni2.unicode.find(Cp437ToUnicode(static_cast<uint8_t>(b)));
    if (it == uni2.unicode.end()) Fail(uni2Path + ": no glyph for code page 437 byte " + std::to_string(b));
    out[b] = uni2.glyphs[it->second];
  }
  // A cheap guard against a font of another layout.
  for (uint8_t row : out[0xDB])
    if (row != 0xFF) Fail(cp865Path + ": byte 0xDB is not the full block");
  for (uint8_t row : out[0x20])
    if (row != 0) Fail(cp865Path + ": byte 0x20 is not blank");
  return out;
}

struct Glyph {
  int left = 0, right = 0;
  std::vector<int> points;  // x, y pairs; x == -128 lifts the pen
};

// Reads the 95 printable glyphs of a Hershey .jhf file; records may run over several lines.
std::vector<Glyph> ReadJhf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  std::string text, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
  }
  std::vector<Glyph> glyphs;
  size_t at = 0;
  while (glyphs.size() < 95) {
    if (at + 8 > text.size()) Fail(path + ": fewer than 95 glyphs");
    const std::string countField = text.substr(at + 5, 3);
    char* end = nullptr;
    const long pairs = std::strtol(countField.c_str(), &end, 10);
    if (end == countField.c_str() || pairs < 1 || at + 8 + 2 * static_cast<size_t>(pairs) > text.size())
      Fail(path + ": bad glyph record at offset " + std::to_string(at));
    const char* p = text.c_str() + at + 8;
    Glyph g;
    g.left = p[0] - 'R';
    g.right = p[1] - 'R';
    for (long i = 1; i < pairs; ++i) {
      const char cx = p[2 * i], cy = p[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        g.points.push_back(-128);
        g.points.push_back(0);
      } else {
        g.points.push_back(cx - 'R');
        g.points.push_back(cy - 'R');
      }
    }
    glyphs.push_back(g);
    at += 8 + 2 * static_cast<size_t>(pairs);
  }
  return glyphs;
}

void WriteStrokeFont(std::ostringstream& out, const std::string& name, const std::vector<Glyph>& glyphs) {
  int top = 0;
  out << "static const int8_t k" << name << "Points[] = {\n";
  size_t first = 0;
  std::ostringstream table;
  for (size_t c = 0; c < glyphs.size(); ++c) {
    const Glyph& g = glyphs[c];
    out << "  ";
    for (size_t i = 0; i < g.points.size(); i += 2) {
      out << g.points[i] << ',' << g.points[i + 1] << ',';
      if (g.points[i] != -128) top = std::min(top, g.points[i + 1]);
    }
    out << "  // byte " << c + 32 << "\n";
    table << "  {" << g.left << ", " << g.right << ", " << first << ", " << g.points.size() / 2 << "},\n";
    first += g.points.size() / 2;
  }
  out << "  0};\n\nstatic const StrokeGlyph k" << name << "Glyphs[95] = {\n" << table.str() << "};\n\n";
  out << "const StrokeFont k" << name << "Strokes = {k" << name << "Glyphs, k" << name << "Points, " << top
      << "};\n\n";
  if (first > 65535) Fail(name + ": too many vertices");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) Fail("usage: fontgen OUT.cpp CP865_PSF UNI2_PSF SMALL_JHF GOTHIC_JHF");
  const auto pc = PcGlyphs(argv[2], argv[3]);
  const auto small = ReadJhf(argv[4]);
  const auto gothic = ReadJhf(argv[5]);

  std::ostringstream out;
  out << "// Generated by tools/fontgen from " << argv[2] << ", " << argv[3] << ", " << argv[4] << " and "
      << argv[5] << ".\n#include \"gui/text_fonts.h\"\n\nconst uint8_t kPcFont[256][8] = {\n";
  for (int b = 0; b < 256; ++b) {
    out << "  {";
    for (int r = 0; r < 8; ++r) out << (r ? ", " : "") << static_cast<int>(pc[b][r]);
    out << "},  // " << b << "\n";
  }
  out << "};\n\n";
  WriteStrokeFont(out, "Small", small);
  WriteStrokeFont(out, "Gothic", gothic);

  const std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f << out.str();
    if (!f) Fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
