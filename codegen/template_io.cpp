// Buffered template reading and intermediate-file writing shared by the three generators.
#include "codegen/template_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/datafile.h"

namespace {
constexpr std::size_t kReadSize = 1 << 16;
}  // namespace

std::string LiteralBody(const char* s, bool AsciiOnly) {
  std::string body;
  bool quoted = true;  // within a quoted piece, as the template's opening quote leaves the body
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p) {
    const bool code = *p < 32 || *p == 127 || (AsciiOnly && *p > 127);
    if (code && !AsciiOnly) {
      body += "'#" + std::to_string(*p) + "'";
      continue;
    }
    // The extension's codes stand side by side, without an empty piece between them: '#130#144'.
    if (code == quoted) {
      body += '\'';
      quoted = !quoted;
    }
    if (code)
      body += "#" + std::to_string(*p);
    else
      body += *p == '\'' ? std::string("''") : std::string(1, static_cast<char>(*p));
  }
  if (!quoted) body += '\'';
  return body;
}

void WriteLiteralBody(TmpOut& Out, TemplateIn& In, std::string_view Body) {
  // A text's own quotes are doubled, so a body opens with "'#" only for a code, and ends in a digit and
  // a quote only for one.
  if (Body.size() >= 2 && Body[0] == '\'' && Body[1] == '#' && Out.Back(0) == '\'' && Out.Back(1) != '\'') {
    Out.Unput();
    Body.remove_prefix(1);
  }
  if (Body.size() >= 2 && Body.back() == '\'' && std::isdigit(static_cast<unsigned char>(Body[Body.size() - 2]))) {
    const std::string_view Next = In.Ahead();
    if (Next.size() >= 2 && Next[0] == '\'' && Next[1] != '\'') {
      In.Pass(1);
      Body.remove_suffix(1);
    }
  }
  Out.Write(Body.data(), Body.size());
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
  if (f_ == nullptr || failed_ || inText_) return false;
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

TemplateIn::Place TemplateIn::ReadFrom(std::string_view Text) {
  const Place Was{data_, pos_, end_, inText_};
  data_ = reinterpret_cast<const unsigned char*>(Text.data());
  pos_ = 0;
  end_ = Text.size();
  inText_ = true;
  return Was;
}

void TemplateIn::Resume(const Place& Was) {
  data_ = Was.data;
  pos_ = Was.pos;
  end_ = Was.end;
  inText_ = Was.inText;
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

int TemplateIn::SkipToCommandAcrossBlocks(std::string* Keep) {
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

int TemplateIn::NextCommandAcrossBlocks(TmpOut& Out, std::size_t n) {
  if (f_ == nullptr || inText_) {
    // No block follows (as at the end of every block's body): the n bytes are the text's last, and an
    // STX behind them its last byte, which opens nothing.
    Out.WriteRun(data_ + pos_, n, end_ - pos_);
    pos_ = end_;
    return kEnd;
  }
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

// Writes the buffers it is given to a file, in the order given, on a thread of its own, while the
// generator fills the next one: the kernel's work of taking a buffer in (finding, clearing and filling
// pages of the page cache) costs about as much as making it, and so runs beside the generator. It
// writes one buffer at a time, and nothing else writes the file meanwhile; a failed write is kept by
// the file, for its commit, as when it is written in place.
class TmpOut::Writer {
 public:
  // A writer to Out of buffers of Size bytes, or nullptr where no thread can be had.
  static std::unique_ptr<Writer> Start(SafeOutFile& Out, std::size_t Size);
  // Waits until the last buffer given is written.
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  // Takes the n bytes (n above 0) of the buffer Buf to write; Buf gets the buffer that was written
  // last, once it is written, to fill.
  void Take(std::unique_ptr<unsigned char[]>& Buf, std::size_t n);
  // Waits until every buffer given is written.
  void Wait();

 private:
  Writer(SafeOutFile& Out, std::size_t Size)
      : out_(Out), spare_(new unsigned char[Size]), thread_([this] { Run(); }) {}
  void Run();

  SafeOutFile& out_;
  std::unique_ptr<unsigned char[]> spare_;  // the buffer being written, else the one to give back
  std::size_t pending_ = 0;                 // the bytes of spare_ still to write; 0 while idle
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;  // last: it starts once the rest is made
};

std::unique_ptr<TmpOut::Writer> TmpOut::Writer::Start(SafeOutFile& Out, std::size_t Size) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)Out;
  (void)Size;
  return nullptr;  // a browser page built without threads
#else
  try {
    return std::unique_ptr<Writer>(new Writer(Out, Size));
  } catch (const std::system_error&) {
    return nullptr;  // the file is then written in place
  }
#endif
}

TmpOut::Writer::~Writer() {
  {
    std::unique_lock<std::mutex> Lock(mutex_);
    changed_.wait(Lock, [this] { return pending_ == 0; });
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TmpOut::Writer::Take(std::unique_ptr<unsigned char[]>& Buf, std::size_t n) {
  {
    std::unique_lock<std::mutex> Lock(mutex_);
    changed_.wait(Lock, [this] { return pending_ == 0; });
    std::swap(Buf, spare_);
    pending_ = n;
  }
  changed_.notify_all();
}

void TmpOut::Writer::Wait() {
  std::unique_lock<std::mutex> Lock(mutex_);
  changed_.wait(Lock, [this] { return pending_ == 0; });
}

void TmpOut::Writer::Run() {
  std::unique_lock<std::mutex> Lock(mutex_);
  for (;;) {
    changed_.wait(Lock, [this] { return pending_ != 0 || stop_; });
    if (pending_ == 0) return;  // stopped with nothing left to write
    const std::size_t n = pending_;
    Lock.unlock();
    out_.Write(spare_.get(), n);
    Lock.lock();
    pending_ = 0;
    changed_.notify_all();
  }
}

// Intermediate files are made afresh at every generation and joined at once: they are put in place
// whole, but not synced.
TmpOut::TmpOut(const char* name) : out_(new SafeOutFile(OutputName(name), SafeOutFile::kUnsynced)) {
  if (out_->IsOpen()) buf_.reset(new unsigned char[kCapacity]);
}

TmpOut::TmpOut(std::string* Text) : text_(Text), buf_(new unsigned char[kCapacity]) {}

TmpOut::~TmpOut() = default;

void TmpOut::Send(const void* data, std::size_t n) {
  if (text_ != nullptr) {
    text_->append(static_cast<const char*>(data), n);
  } else {
    out_->Write(data, n);
  }
}

void TmpOut::Flush() {
  if (writer_) writer_->Wait();
  if (len_ > 0) Send(buf_.get(), len_);
  len_ = 0;
}

void TmpOut::Spill() {
  spilled_ = true;
  if (text_ == nullptr && !writerTried_) {
    writerTried_ = true;
    writer_ = Writer::Start(*out_, kCapacity);
  }
  if (!writer_ || len_ == 0) return Flush();
  writer_->Take(buf_, len_);
  len_ = 0;
}

void TmpOut::WriteLarge(const void* data, std::size_t n) {
  Spill();
  if (n >= kCapacity / 2) {
    if (writer_) writer_->Wait();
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
  // Output that fits its buffer, as every real template's does, is still all there: an intermediate
  // file that already holds it is left as it is (the temporary goes, nothing is written or renamed).
  if (text_ == nullptr && !writerTried_ && !spilled_ && FileHolds(out_->Path(), buf_.get(), len_)) {
    out_->Discard();
    return true;
  }
  Flush();
  writer_.reset();
  return text_ != nullptr || out_->Commit();
}
