// PNG reading and writing of the screen with stb's header-only coders, where no libpng is built (Windows).
#include "backends/png_io.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "core/safe_file.h"
#include "gui/palette.h"

// stb writes no palette: the picture is stored as RGB, with the same pixels as libpng's indexed one.
bool EncodePng(const Framebuffer& fb, std::string* out) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kScreenW) * kScreenH * 3);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const uint32_t c = kEgaPalette[fb.px[y][x] & 15];
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kScreenW + x) * 3];
      p[0] = static_cast<unsigned char>(c >> 16);
      p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c);
    }
  }
  out->clear();
  return stbi_write_png_to_func(
             [](void* context, void* data, int size) {
               static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
             },
             out, kScreenW, kScreenH, 3, rgb.data(), kScreenW * 3) != 0;
}

bool WritePng(const Framebuffer& fb, const std::string& path, std::string* error) {
  std::string bytes;
  if (!EncodePng(fb, &bytes)) {
    if (error) *error = "cannot encode the picture";
    return false;
  }
  return WriteFileReplacing(path, bytes, error);
}

bool ReadPng(const std::string& path, Framebuffer* fb) {
  int w = 0, h = 0, comp = 0;
  unsigned char* rgb = stbi_load(path.c_str(), &w, &h, &comp, 3);
  if (rgb == nullptr) return false;
  bool ok = w == kScreenW && h == kScreenH;
  for (int y = 0; ok && y < kScreenH; ++y) {
    for (int x = 0; ok && x < kScreenW; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kScreenW + x) * 3];
      const uint32_t c = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      int index = -1;
      for (int i = 0; i < 16; ++i)
        if (kEgaPalette[i] == c) index = i;
      ok = index >= 0;
      if (ok) fb->px[y][x] = static_cast<uint8_t>(index);
    }
  }
  stbi_image_free(rgb);
  return ok;
}
