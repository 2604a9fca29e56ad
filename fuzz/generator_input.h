// Shared by the fuzz targets: a design model and a template from the fuzzer's bytes, the checks that every
// generator run must pass (the generators run as functions of the template's text: no file is read or
// written), and a private working folder for the targets that need files.
#pragma once
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/struc.h"

namespace fuzz_gen {

// Reads the bytes of the input front to back; past the end every byte is 0.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  template <std::size_t N>
  void Text(char (&dst)[N]) {  // a length byte, then that many raw bytes; always terminated
    const std::size_t n = Byte() % N;
    std::size_t i = 0;
    for (; i < n; ++i) dst[i] = static_cast<char>(Byte());
    std::memset(dst + i, 0, N - i);
  }
  std::string Rest() const {
    return pos_ < size_ ? std::string(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_) : std::string();
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The model as the screens can leave it (numbers in their ranges, used slots contiguous) or, with
// bit 0 of the first byte, with any pattern of element numbers; texts hold any bytes but end in range.
// Bits 1 and 2 choose the data structure; bits 3 to 5 are not read (older seeds set them). The
// rest of the input is the template, which is returned.
inline std::string ModelFromBytes(const uint8_t* data, std::size_t size) {
  Reader r(data, size);
  const uint8_t mode = r.Byte();
  const uint16_t used = r.Word();
  LstInd = static_cast<int16_t>(used % 11);
  for (int i = 0; i < kMaxElements; ++i) {
    RecEle& e = EleLst[i];
    if (mode & 1) {
      e.No = static_cast<int16_t>((used >> i) & 1 ? 1 + i : static_cast<int8_t>(r.Byte()));
    } else {
      e.No = static_cast<int16_t>(i < LstInd ? i + 1 : 0);
    }
    r.Text(e.Name);
    r.Text(e.Desc);
    const uint8_t t = r.Byte();
    if (t % 8 < kRecTypeCount) {
      std::memset(e.Type, 0, sizeof e.Type);
      std::strcpy(e.Type, RecType[t % 8]);
    } else {
      r.Text(e.Type);
    }
    e.MaxLen = static_cast<int16_t>(r.Word() % 1099) - 99;
  }
  DBKey = LstInd ? static_cast<int16_t>(r.Byte() % LstInd) : 0;
  DStrucItem.DStrucType = mode >> 1 & 1;
  DStrucItem.SingleList = mode >> 2 & 1;
  DStrucItem.ArrMax = static_cast<int16_t>(r.Word() % 10000);
  const uint8_t flags = r.Byte();
  for (int i = 0; i < 6; ++i) Opt[i] = flags >> i & 1;
  Opt[6] = 0;
  ScrItem.MenuColor = r.Byte() & 15;
  ScrItem.TxtColor = r.Byte() & 15;
  ScrItem.BorderColor = r.Byte() & 15;
  ScrItem.BorderTxtColor = r.Byte() & 15;
  ScrItem.MenuBKColor = r.Byte() & 15;
  r.Text(ScrItem.MenuAskTxt);
  r.Text(ScrItem.AuthorTxt);
  r.Text(ScrItem.TitleTxt);
  std::memset(PasFName, 0, sizeof PasFName);
  return r.Rest();
}

// A private empty folder as the current folder, made once per fuzzing process under $TMPDIR (else
// /tmp) and removed with what was left in it when the process ends.
inline void EnterWorkFolder() {
  static std::string dir;
  if (!dir.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-fuzz-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
  std::atexit([] {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir + "/" + e->d_name).c_str());
      closedir(d);
    }
    if (chdir("/") == 0) rmdir(dir.c_str());
  });
}

inline void WriteFile(const char* name, const std::string& s) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f) != s.size()) std::abort();
  std::fclose(f);
}

// The lowest free file descriptor: it grows when a run leaves a file open.
inline int LowestFreeFd() {
  const int fd = dup(0);
  if (fd >= 0) close(fd);
  return fd;
}

// Whether a template switches the extended codes on: its first line is an STX '*' comment whose
// dropped text (at most 79 bytes, up to and including the line end) holds the marker word.
inline bool IsExtended(const std::string& t) {
  if (t.size() < 2 || t[0] != '\x02' || t[1] != '*') return false;
  const std::size_t nl = t.find('\n', 2);
  const std::size_t dropped = std::min<std::size_t>(79, (nl == std::string::npos ? t.size() : nl + 1) - 2);
  return t.substr(2, dropped).find("torvane-extended") != std::string::npos;
}

// Runs one generator on the fuzzed model and template and checks what it gives. `perByte` bounds how
// many output bytes one template byte may give rise to; in an extended template it is `perByteExtended`,
// and ten times that, as a block writes its body once for each of up to ten elements.
inline void RunGenerator(const uint8_t* data, std::size_t size, std::string (*gen)(const std::string&),
                         std::size_t perByte, std::size_t perByteExtended) {
  const std::string templ = ModelFromBytes(data, size);
  const int fd = LowestFreeFd();
  const std::string out = gen(templ);
  if (LowestFreeFd() != fd) {
    std::fprintf(stderr, "the generator left a file open\n");
    std::abort();
  }
  const bool extended = IsExtended(templ);
  const std::size_t bound = extended ? 10 * perByteExtended : perByte;
  if (out.size() > bound * templ.size() + 16) {
    std::fprintf(stderr, "%zu bytes of output from a%s template of %zu bytes\n", out.size(),
                 extended ? "n extended" : "", templ.size());
    std::abort();
  }
}

}  // namespace fuzz_gen
