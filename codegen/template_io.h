// Buffered template reading and intermediate-file writing shared by the three generators.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/safe_file.h"

constexpr int kStx = 0x02;
constexpr int kEnd = -1;  // what Get returns at the end of the template
// The most bytes one dropped line takes (the generators' DUMP buffer holds 80 with its terminator).
constexpr std::size_t kDropMax = 79;

#if defined(__SSE2__)
// A mask of the places among the 16 bytes at p that hold B.
inline unsigned HitsOf16(const unsigned char* p, unsigned char B) {
  const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8(static_cast<char>(B)))));
}
#endif

// The offset of the first byte B among the n bytes at p, or n when there is none.
inline std::size_t FindByte(const unsigned char* p, std::size_t n, unsigned char B) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Runs between commands and lines are mostly short, where a call to memchr costs more than the
  // search: their first 64 bytes are looked at here.
  for (; i + 16 <= n && i < 64; i += 16)
    if (const unsigned Hit = HitsOf16(p + i, B)) return i + static_cast<std::size_t>(__builtin_ctz(Hit));
#endif
  const void* At = std::memchr(p + i, B, n - i);
  return At ? static_cast<std::size_t>(static_cast<const unsigned char*>(At) - p) : n;
}

// The offset of the first line end among the kDropMax bytes at p, or kDropMax; p holds one byte more.
inline std::size_t FindLineEnd(const unsigned char* p) {
#if defined(__SSE2__)
  static_assert(kDropMax < 80, "five steps of sixteen bytes");
  for (std::size_t i = 0; i < 80; i += 16)
    if (const unsigned Hit = HitsOf16(p + i, '\n')) return std::min(kDropMax, i + __builtin_ctz(Hit));
  return kDropMax;
#else
  return FindByte(p, kDropMax, '\n');
#endif
}

class TmpOut;

// A template opened for one forward pass, read in large blocks into a buffer of its own, or a template
// held in memory. A piece of text held in memory (a block's body) can be read in its place for a while,
// through the same calls.
class TemplateIn {
 public:
  explicit TemplateIn(const char* name);
  // The n bytes at Text, which stay in place while they are read.
  TemplateIn(const char* Text, std::size_t n)
      : f_(nullptr), data_(reinterpret_cast<const unsigned char*>(Text)), end_(n) {}
  ~TemplateIn();
  TemplateIn(const TemplateIn&) = delete;
  TemplateIn& operator=(const TemplateIn&) = delete;
  bool IsOpen() const { return f_ != nullptr; }
  // True when a read failed, as opposed to reaching the end of the template; Error() is its errno.
  bool Failed() const { return failed_; }
  int Error() const { return error_; }
  int Get() { return pos_ < end_ || Fill() ? data_[pos_++] : kEnd; }
  int Peek() { return pos_ < end_ || Fill() ? data_[pos_] : kEnd; }
  // Copies the plain text up to the next STX, then reads that STX and the command byte behind it,
  // which it returns; kEnd when the template ends first.
  int NextCommand(TmpOut& Out);
  // Passes over the plain text up to the next STX (appending it to Keep when given), then reads that
  // STX and returns the command byte behind it; kEnd when the template ends first.
  int SkipToCommand(std::string* Keep = nullptr);
  // Copies the plain text up to the next STX (left unread) or the end of the template. With
  // WatchLineEnd, tells whether the text copied held a line end (else the result means nothing).
  bool CopyRun(TmpOut& Out, bool WatchLineEnd = false);
  // Drops the rest of a line: up to and including the next line end, at most 79 bytes (DUMP). True
  // when it stopped behind a line end.
  bool DropLine() {
    if (end_ - pos_ > kDropMax) {
      const std::size_t n = FindLineEnd(data_ + pos_);
      pos_ += n < kDropMax ? n + 1 : kDropMax;
      return n < kDropMax;
    }
    return DropLineAcrossBlocks();
  }
  // Before the first read: whether the template's first line is an STX '*' comment whose dropped
  // text holds Word.
  bool FirstCommentHolds(const char* Word);

  // Reads Text instead of the template until Resume; the end of Text reads as the end of the template.
  struct Place {
    const unsigned char* data;
    std::size_t pos, end;
  };
  Place ReadFrom(const std::string& Text);
  void Resume(const Place& Was);
  bool InMemory() const { return data_ != buf_.get(); }
  // While reading from memory: the rest of that text is passed over.
  void SkipRest() { pos_ = end_; }

 private:
  bool Fill();
  int NextCommandAcrossBlocks(TmpOut& Out);
  bool DropLineAcrossBlocks();

  std::FILE* f_;
  std::unique_ptr<unsigned char[]> buf_;
  const unsigned char* data_ = nullptr;
  std::size_t pos_ = 0, end_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

// Notes why generation failed, for LastGenerationFailure: the first note of a generation counts.
void NoteGenerationFailure(const std::string& File, const std::string& Why);
// Notes the name of a file that generation put in place (the source or the unit), for WrittenSourceFiles.
void NoteFileWritten(const std::string& Name);

// A typed text as the body of a Pascal string literal: a quote is doubled and a control byte becomes
// '#N', so that quotes and line breaks in it cannot break the generated source. With AsciiOnly (the
// extension's programs) a letter past ASCII becomes '#N' too: the source is then ASCII, which every
// editor shows and saves as it is, whatever encoding it assumes, and the letter stays the code page 437
// byte that the program shows.
std::string LiteralBody(const char* s, bool AsciiOnly = false);

// An intermediate file, written through a buffer of its own to a fresh temporary beside it that Close()
// renames over it (an existing one is replaced, never written through); remembers whether every write
// succeeded. Destroyed without Close(), it leaves the intermediate file as it was. Or, given a text,
// the same output appended to that text.
class TmpOut {
 public:
  explicit TmpOut(const char* name);
  explicit TmpOut(std::string* Text);
  ~TmpOut() = default;
  TmpOut(const TmpOut&) = delete;
  TmpOut& operator=(const TmpOut&) = delete;
  bool IsOpen() const { return text_ != nullptr || out_->IsOpen(); }
  // The file it replaces, and why it could not be written (empty while nothing failed, and always
  // empty for a text, which cannot fail).
  const std::string& Name() const { return text_ != nullptr ? NoText() : out_->Path(); }
  const std::string& Error() const { return text_ != nullptr ? NoText() : out_->Error(); }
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
  void Send(const void* data, std::size_t n);
  static const std::string& NoText() {
    static const std::string None;
    return None;
  }

  std::string* text_ = nullptr;
  std::unique_ptr<SafeOutFile> out_;
  std::unique_ptr<unsigned char[]> buf_;
  std::size_t len_ = 0;
  bool closed_ = false;
};

inline int TemplateIn::NextCommand(TmpOut& Out) {
  const std::size_t Avail = end_ - pos_;
  const std::size_t n = FindByte(data_ + pos_, Avail, kStx);
  if (n + 1 >= Avail) return NextCommandAcrossBlocks(Out);
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) Out.Put(data_[pos_ + i]);  // cheaper than a call to memcpy
  } else {
    Out.Write(data_ + pos_, n);
  }
  const int Cmd = data_[pos_ + n + 1];
  pos_ += n + 2;
  return Cmd;
}
