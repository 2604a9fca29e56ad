// Buffered template reading and intermediate-file writing shared by the three generators.
#include "codegen/template_io.h"

#include "core/datafile.h"

namespace {
constexpr std::size_t kBufSize = 1 << 16;
constexpr int kDumpSize = 80;
}  // namespace

TemplateIn::TemplateIn(const char* name) : f_(OpenDataFile(name, "rb")) {
  if (f_ != nullptr) std::setvbuf(f_, nullptr, _IOFBF, kBufSize);
}

TemplateIn::~TemplateIn() {
  if (f_ != nullptr) std::fclose(f_);
}

void TemplateIn::DropLine() {
  for (int n = 0; n < kDumpSize - 1; ++n) {
    const int c = Get();
    if (c == kEnd || c == '\n') return;
  }
}

TmpOut::TmpOut(const char* name) : f_(OpenDataFile(name, "wb")) {
  if (f_ != nullptr) std::setvbuf(f_, nullptr, _IOFBF, kBufSize);
}

TmpOut::~TmpOut() { Close(); }

void TmpOut::Write(const char* s) { std::fputs(s, f_); }

void TmpOut::WriteNumber(int n) { std::fprintf(f_, "%d", n); }

void TmpOut::WriteLiteralBody(const char* s) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p) {
    if (*p == '\'') {
      Write("''");
    } else if (*p < 32 || *p == 127) {
      std::fprintf(f_, "'#%d'", *p);
    } else {
      Put(*p);
    }
  }
}

bool TmpOut::Close() {
  if (f_ == nullptr) return false;
  const bool ok = std::ferror(f_) == 0;
  const bool closed = std::fclose(f_) == 0;
  f_ = nullptr;
  return ok && closed;
}
