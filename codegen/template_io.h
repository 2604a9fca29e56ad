// Buffered template reading and intermediate-file writing shared by the three generators.
#pragma once
#include <cstdio>

constexpr int kStx = 0x02;
constexpr int kEnd = -1;  // what Get returns at the end of the template

// A template opened for one forward pass; reads go through a large stdio buffer.
class TemplateIn {
 public:
  explicit TemplateIn(const char* name);
  ~TemplateIn();
  TemplateIn(const TemplateIn&) = delete;
  TemplateIn& operator=(const TemplateIn&) = delete;
  bool IsOpen() const { return f_ != nullptr; }
  // True when a read failed, as opposed to reaching the end of the template.
  bool Failed() const { return std::ferror(f_) != 0; }
  int Get() { return getc_unlocked(f_); }
  // Drops the rest of a line: up to and including the next line end, at most 79 bytes (DUMP).
  void DropLine();

 private:
  std::FILE* f_;
};

// An intermediate file, created empty; remembers whether every write succeeded.
class TmpOut {
 public:
  explicit TmpOut(const char* name);
  ~TmpOut();
  TmpOut(const TmpOut&) = delete;
  TmpOut& operator=(const TmpOut&) = delete;
  bool IsOpen() const { return f_ != nullptr; }
  void Put(int c) { putc_unlocked(c, f_); }
  void Write(const char* s);
  void WriteNumber(int n);
  // Writes a typed text as the body of a Pascal string literal: a quote is doubled and a control
  // byte becomes '#N', so that quotes and line breaks in it cannot break the generated source.
  void WriteLiteralBody(const char* s);
  // Flushes and closes; false when the file could not be created or a write failed.
  bool Close();

 private:
  std::FILE* f_;
};
