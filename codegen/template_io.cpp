// Buffered template reading and intermediate-file writing shared by the three generators.
#include "codegen/template_io.h"

#include <algorithm>
#include <cstring>

#include "core/datafile.h"

namespace {
constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kDumpSize = 80;
}  // namespace

std::string LiteralBody(const char* s) {
  std::string body;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p) {
    if (*p == '\'') {
      body += "''";
    } else if (*p < 32 || *p == 127) {
      body += "'#" + std::to_string(*p) + "'";
    } else {
      body += static_cast<char>(*p);
    }
  }
  return body;
}

TemplateIn::TemplateIn(const char* name) : f_(OpenDataFile(name, "rb")) {
  if (f_ == nullptr) return;
  // Blocks go straight from the file into our buffer: stdio's own would only add a copy.
  std::setvbuf(f_, nullptr, _IONBF, 0);
  buf_.reset(new unsigned char[kReadSize]);
}

TemplateIn::~TemplateIn() {
  if (f_ != nullptr) std::fclose(f_);
}

bool TemplateIn::Fill() {
  if (f_ == nullptr || failed_) return false;
  pos_ = 0;
  end_ = std::fread(buf_.get(), 1, kReadSize, f_);
  if (end_ == 0 && std::ferror(f_)) failed_ = true;
  return end_ > 0;
}

void TemplateIn::CopyRun(TmpOut& Out) {
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    const unsigned char* from = buf_.get() + pos_;
    const std::size_t avail = end_ - pos_;
    // Runs between commands are often a few bytes: look at those directly before asking memchr.
    std::size_t n = 0;
    const std::size_t near = std::min<std::size_t>(avail, 16);
    while (n < near && from[n] != kStx) ++n;
    if (n == near && n < avail) {
      const void* stx = std::memchr(from + n, kStx, avail - n);
      n = stx ? static_cast<std::size_t>(static_cast<const unsigned char*>(stx) - from) : avail;
    }
    Out.Write(from, n);
    pos_ += n;
    if (n < avail) return;
  }
}

void TemplateIn::DropLine() {
  for (std::size_t left = kDumpSize - 1; left > 0;) {
    if (pos_ == end_ && !Fill()) return;
    const std::size_t n = std::min(left, end_ - pos_);
    const unsigned char* from = buf_.get() + pos_;
    if (const void* nl = std::memchr(from, '\n', n)) {
      pos_ += static_cast<std::size_t>(static_cast<const unsigned char*>(nl) - from) + 1;
      return;
    }
    pos_ += n;
    left -= n;
  }
}

namespace {
// An existing intermediate file of the name in another letter case is the one replaced.
std::string OutputName(const char* name) {
  const std::string onDisk = FindDataFile(name);
  return onDisk.empty() ? name : onDisk;
}
}  // namespace

TmpOut::TmpOut(const char* name) : out_(OutputName(name)) {
  if (out_.IsOpen()) buf_.reset(new unsigned char[kCapacity]);
}

void TmpOut::Flush() {
  if (len_ > 0) out_.Write(buf_.get(), len_);
  len_ = 0;
}

void TmpOut::WriteLarge(const void* data, std::size_t n) {
  Flush();
  if (n >= kCapacity / 2) {
    out_.Write(data, n);
    return;
  }
  std::memcpy(buf_.get(), data, n);
  len_ = n;
}

void TmpOut::WriteNumber(int n) {
  char text[12];
  char* end = text + sizeof text;
  char* p = end;
  unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) *--p = '-';
  Write(p, static_cast<std::size_t>(end - p));
}

bool TmpOut::Close() {
  if (!out_.IsOpen() || closed_) return false;
  closed_ = true;
  Flush();
  return out_.Commit();
}
