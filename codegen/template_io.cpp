// Buffered template reading and intermediate-file writing shared by the three generators.
#include "codegen/template_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/datafile.h"

namespace {
constexpr std::size_t kReadSize = 1 << 16;
}  // namespace

std::string LiteralBody(const char* s, bool AsciiOnly) {
  std::string body;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p) {
    if (*p == '\'') {
      body += "''";
    } else if (*p < 32 || *p == 127 || (AsciiOnly && *p > 127)) {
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
  data_ = buf_.get();
}

TemplateIn::~TemplateIn() {
  if (f_ != nullptr) std::fclose(f_);
}

bool TemplateIn::Fill() {
  if (f_ == nullptr || failed_ || InMemory()) return false;
  pos_ = 0;
  errno = 0;
  end_ = std::fread(buf_.get(), 1, kReadSize, f_);
  if (end_ == 0 && std::ferror(f_)) {
    failed_ = true;
    error_ = errno != 0 ? errno : EIO;
  }
  return end_ > 0;
}

bool TemplateIn::FirstCommentHolds(const char* Word) {
  if (pos_ != 0 || (end_ == 0 && !Fill())) return false;
  const unsigned char* p = data_;
  if (end_ < 2 || p[0] != kStx || p[1] != '*') return false;
  std::size_t n = 0;  // the bytes the comment drops
  while (n < kDropMax && 2 + n < end_)
    if (p[2 + n++] == '\n') break;
  const std::string Dropped(reinterpret_cast<const char*>(p) + 2, n);
  return Dropped.find(Word) != std::string::npos;
}

TemplateIn::Place TemplateIn::ReadFrom(const std::string& Text) {
  const Place Was{data_, pos_, end_};
  data_ = reinterpret_cast<const unsigned char*>(Text.data());
  pos_ = 0;
  end_ = Text.size();
  return Was;
}

void TemplateIn::Resume(const Place& Was) {
  data_ = Was.data;
  pos_ = Was.pos;
  end_ = Was.end;
}

bool TemplateIn::CopyRun(TmpOut& Out, bool WatchLineEnd) {
  bool LineEnd = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return LineEnd;
    const unsigned char* from = data_ + pos_;
    const std::size_t avail = end_ - pos_;
    const std::size_t n = FindByte(from, avail, kStx);
    Out.Write(from, n);
    if (WatchLineEnd && !LineEnd) LineEnd = std::memchr(from, '\n', n) != nullptr;
    pos_ += n;
    if (n < avail) return LineEnd;
  }
}

int TemplateIn::SkipToCommand(std::string* Keep) {
  for (;;) {
    if (pos_ == end_ && !Fill()) return kEnd;
    const std::size_t avail = end_ - pos_;
    const std::size_t n = FindByte(data_ + pos_, avail, kStx);
    if (Keep != nullptr) Keep->append(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    if (n < avail) {
      ++pos_;
      return Get();
    }
  }
}

int TemplateIn::NextCommandAcrossBlocks(TmpOut& Out) {
  CopyRun(Out);
  if (Get() == kEnd) return kEnd;  // else the STX
  return Get();
}

bool TemplateIn::DropLineAcrossBlocks() {
  for (std::size_t left = kDropMax; left > 0;) {
    if (pos_ == end_ && !Fill()) return false;
    const std::size_t n = std::min(left, end_ - pos_);
    const unsigned char* from = data_ + pos_;
    if (const void* nl = std::memchr(from, '\n', n)) {
      pos_ += static_cast<std::size_t>(static_cast<const unsigned char*>(nl) - from) + 1;
      return true;
    }
    pos_ += n;
    left -= n;
  }
  return false;
}

namespace {
// An existing intermediate file of the name in another letter case is the one replaced.
std::string OutputName(const char* name) {
  const std::string onDisk = FindDataFile(name);
  return onDisk.empty() ? name : onDisk;
}
}  // namespace

TmpOut::TmpOut(const char* name) : out_(new SafeOutFile(OutputName(name))) {
  if (out_->IsOpen()) buf_.reset(new unsigned char[kCapacity]);
}

TmpOut::TmpOut(std::string* Text) : text_(Text), buf_(new unsigned char[kCapacity]) {}

void TmpOut::Send(const void* data, std::size_t n) {
  if (text_ != nullptr) {
    text_->append(static_cast<const char*>(data), n);
  } else {
    out_->Write(data, n);
  }
}

void TmpOut::Flush() {
  if (len_ > 0) Send(buf_.get(), len_);
  len_ = 0;
}

void TmpOut::WriteLarge(const void* data, std::size_t n) {
  Flush();
  if (n >= kCapacity / 2) {
    Send(data, n);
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
  if (!IsOpen() || closed_) return false;
  closed_ = true;
  Flush();
  return text_ != nullptr || out_->Commit();
}
