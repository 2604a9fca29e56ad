// Buffered template reading and intermediate-file writing shared by the three generators.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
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
  // The unread bytes that stand in memory (the rest of the read block, or of the text read in its
  // place): at least one byte unless the template has ended. Pass moves the read position over n of
  // them.
  std::string_view Ahead() {
    if (pos_ == end_) Fill();
    return {reinterpret_cast<const char*>(data_ + pos_), end_ - pos_};
  }
  void Pass(std::size_t n) { pos_ += n; }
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
  // Text may stand in this template's own read block (see Ahead): no block is read while it is read.
  struct Place {
    const unsigned char* data;
    std::size_t pos, end;
    bool inText;
  };
  Place ReadFrom(std::string_view Text);
  // Between ReadFrom and Resume: reads that text again from its start.
  void Rewind() { pos_ = 0; }
  void Resume(const Place& Was);
  // While reading from memory: the rest of that text is passed over.
  void SkipRest() { pos_ = end_; }

 private:
  bool Fill();
  // NextCommand where the text before the next STX (n bytes, or all that are read) reaches the end of
  // the read block, or the STX is its last byte.
  int NextCommandAcrossBlocks(TmpOut& Out, std::size_t n);
  int SkipToCommandAcrossBlocks(std::string* Keep);
  bool DropLineAcrossBlocks();

  std::FILE* f_;
  std::unique_ptr<unsigned char[]> buf_;
  const unsigned char* data_ = nullptr;
  std::size_t pos_ = 0, end_ = 0;
  bool inText_ = false;  // between ReadFrom and Resume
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
// From the first full buffer of a file on, full buffers are written on a thread of their own while the
// next one is filled (see Writer).
class TmpOut {
 public:
  explicit TmpOut(const char* name);
  explicit TmpOut(std::string* Text);
  ~TmpOut();
  TmpOut(const TmpOut&) = delete;
  TmpOut& operator=(const TmpOut&) = delete;
  bool IsOpen() const { return text_ != nullptr || out_->IsOpen(); }
  // The file it replaces, and why it could not be written (empty while nothing failed, and always
  // empty for a text, which cannot fail).
  const std::string& Name() const { return text_ != nullptr ? NoText() : out_->Path(); }
  const std::string& Error() const { return text_ != nullptr ? NoText() : out_->Error(); }
  void Put(int c) {
    if (len_ == kCapacity) Spill();
    buf_[len_++] = static_cast<unsigned char>(c);
  }
  void Write(const void* data, std::size_t n) {
    if (n > kCapacity - len_) return WriteLarge(data, n);
    std::memcpy(buf_.get() + len_, data, n);
    len_ += n;
  }
  // The n bytes at p, where at least `readable` bytes may be read: a short run goes in as one move of
  // sixteen bytes, cheaper than a call to memcpy (what follows it in the buffer is written over later).
  void WriteRun(const unsigned char* p, std::size_t n, std::size_t readable) {
    if (n <= 16 && readable >= 16 && kCapacity - len_ >= 16) {
      std::memcpy(buf_.get() + len_, p, 16);
      len_ += n;
      return;
    }
    Write(p, n);
  }
  void Write(const char* s) { Write(s, std::strlen(s)); }
  void WriteNumber(int n);
  // The byte written n bytes before the last one, while it is still held here; -1 once it has gone on.
  int Back(std::size_t n) const { return n < len_ ? buf_[len_ - 1 - n] : -1; }
  // Takes back the last byte written, which Back(0) showed.
  void Unput() { --len_; }
  void Write(const std::string& s) { Write(s.data(), s.size()); }
  // Flushes and puts the file in place; false when it could not be created or a write failed, and then
  // the intermediate file is left as it was. A file that already holds these bytes is left as it is.
  bool Close();

  static constexpr std::size_t kCapacity = 1 << 20;

 private:
  class Writer;
  // The buffer's bytes go on: Flush writes them here and now (once the writer, if any, has written
  // what it was given); Spill, for a full buffer, hands them to the writer where there is one.
  void Flush();
  void Spill();
  void WriteLarge(const void* data, std::size_t n);
  void Send(const void* data, std::size_t n);
  static const std::string& NoText() {
    static const std::string None;
    return None;
  }

  std::string* text_ = nullptr;
  std::unique_ptr<SafeOutFile> out_;
  std::unique_ptr<unsigned char[]> buf_;
  std::unique_ptr<Writer> writer_;  // declared after out_ and buf_, so that it is gone before them
  bool writerTried_ = false;        // whether one was asked for: it is asked for once
  bool spilled_ = false;            // bytes left the buffer before Close
  std::size_t len_ = 0;
  bool closed_ = false;
};

// Writes Body, an AsciiOnly LiteralBody that the template puts between quotes, without the empty pieces
// that a code at either end would leave: 'Caf'#130, #130't', #130 (never 'Caf'#130'' nor ''#130't').
// The quote before it goes when it stands alone (an opening quote) and was just written; the one after
// it when the template has it next, alone.
void WriteLiteralBody(TmpOut& Out, TemplateIn& In, std::string_view Body);

inline int TemplateIn::NextCommand(TmpOut& Out) {
  // The read position and text in locals: the writes to Out's buffer could else, for all the
  // compiler knows, have changed them, and it would read them again.
  const std::size_t Pos = pos_;
  const unsigned char* p = data_ + Pos;
  const std::size_t Avail = end_ - Pos;
  const std::size_t n = FindByte(p, Avail, kStx);
  if (n + 1 >= Avail) return NextCommandAcrossBlocks(Out, n);
  const int Cmd = p[n + 1];
  pos_ = Pos + n + 2;
  Out.WriteRun(p, n, Avail);
  return Cmd;
}

inline int TemplateIn::SkipToCommand(std::string* Keep) {
  const std::size_t Pos = pos_;
  const unsigned char* p = data_ + Pos;
  const std::size_t Avail = end_ - Pos;
  const std::size_t n = FindByte(p, Avail, kStx);
  if (n + 1 >= Avail) return SkipToCommandAcrossBlocks(Keep);
  if (Keep != nullptr) Keep->append(reinterpret_cast<const char*>(p), n);
  pos_ = Pos + n + 2;
  return p[n + 1];
}
