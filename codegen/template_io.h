// Buffered template reading and intermediate-file writing shared by the three generators.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/safe_file.h"

constexpr int kStx = 0x02;
constexpr int kEnd = -1;  // what Get returns at the end of the template

class TmpOut;

// A template opened for one forward pass, read in large blocks into a buffer of its own.
class TemplateIn {
 public:
  explicit TemplateIn(const char* name);
  ~TemplateIn();
  TemplateIn(const TemplateIn&) = delete;
  TemplateIn& operator=(const TemplateIn&) = delete;
  bool IsOpen() const { return f_ != nullptr; }
  // True when a read failed, as opposed to reaching the end of the template.
  bool Failed() const { return failed_; }
  int Get() { return pos_ < end_ || Fill() ? buf_[pos_++] : kEnd; }
  // Copies the plain text up to the next STX (left unread) or the end of the template.
  void CopyRun(TmpOut& Out);
  // Drops the rest of a line: up to and including the next line end, at most 79 bytes (DUMP).
  void DropLine();

 private:
  bool Fill();

  std::FILE* f_;
  std::unique_ptr<unsigned char[]> buf_;
  std::size_t pos_ = 0, end_ = 0;
  bool failed_ = false;
};

// A typed text as the body of a Pascal string literal: a quote is doubled and a control byte becomes
// '#N', so that quotes and line breaks in it cannot break the generated source.
std::string LiteralBody(const char* s);

// An intermediate file, written through a buffer of its own to a fresh temporary beside it that Close()
// renames over it (an existing one is replaced, never written through); remembers whether every write
// succeeded. Destroyed without Close(), it leaves the intermediate file as it was.
class TmpOut {
 public:
  explicit TmpOut(const char* name);
  ~TmpOut() = default;
  TmpOut(const TmpOut&) = delete;
  TmpOut& operator=(const TmpOut&) = delete;
  bool IsOpen() const { return out_.IsOpen(); }
  void Put(int c) {
    if (len_ == kCapacity) Flush();
    buf_[len_++] = static_cast<unsigned char>(c);
  }
  void Write(const void* data, std::size_t n) {
    if (n > kCapacity - len_) return WriteLarge(data, n);
    std::memcpy(buf_.get() + len_, data, n);
    len_ += n;
  }
  void Write(const char* s) { Write(s, std::strlen(s)); }
  void WriteNumber(int n);
  void Write(const std::string& s) { Write(s.data(), s.size()); }
  // Flushes, syncs and puts the file in place; false when it could not be created or a write failed,
  // and then the intermediate file is left as it was.
  bool Close();

  static constexpr std::size_t kCapacity = 1 << 20;

 private:
  void Flush();
  void WriteLarge(const void* data, std::size_t n);

  SafeOutFile out_;
  std::unique_ptr<unsigned char[]> buf_;
  std::size_t len_ = 0;
  bool closed_ = false;
};
