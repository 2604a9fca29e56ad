// PNG reading and writing of the screen with libpng.
#include "backends/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "core/safe_file.h"
#include "gui/palette.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool EncodePng(const Framebuffer& fb, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // Written straight into *out: nothing with a destructor may sit between setjmp and libpng's longjmp.
  out->clear();
  png_set_write_fn(
      png, out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, kScreenW, kScreenH, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color pal[16];
  for (int i = 0; i < 16; ++i) {
    pal[i].red = static_cast<png_byte>(kEgaPalette[i] >> 16);
    pal[i].green = static_cast<png_byte>(kEgaPalette[i] >> 8);
    pal[i].blue = static_cast<png_byte>(kEgaPalette[i]);
  }
  png_set_PLTE(png, info, pal, 16);
  png_write_info(png, info);
  for (int y = 0; y < kScreenH; ++y) png_write_row(png, const_cast<png_bytep>(fb.px[y]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> rows;
  std::vector<png_bytep> ptrs;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  if (png_get_image_width(png, info) != kScreenW || png_get_image_height(png, info) != kScreenH) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Whatever the stored form, read it back as 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  rows.resize(static_cast<std::size_t>(kScreenW) * 3 * kScreenH);
  ptrs.resize(kScreenH);
  for (int y = 0; y < kScreenH; ++y) ptrs[y] = &rows[static_cast<std::size_t>(y) * kScreenW * 3];
  png_read_image(png, ptrs.data());
  png_destroy_read_struct(&png, &info, nullptr);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      const png_byte* p = ptrs[y] + 3 * x;
      const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      int index = -1;
      for (int i = 0; i < 16; ++i)
        if (kEgaPalette[i] == rgb) index = i;
      if (index < 0) return false;
      fb->px[y][x] = static_cast<uint8_t>(index);
    }
  }
  return true;
}
