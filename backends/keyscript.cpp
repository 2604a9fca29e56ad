// Parser of the key script language.
#include "backends/keyscript.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/safe_file.h"
#include "gui/pc_keys.h"

namespace {

// Scan codes of a PC keyboard for the named extended keys.
const std::map<std::string, int>& ExtendedKeys() {
  static const std::map<std::string, int> keys = [] {
    std::map<std::string, int> m = {
        {"up", kScanUp},     {"down", kScanDown}, {"left", kScanLeft}, {"right", kScanRight}, {"del", kScanDel},
        {"home", kScanHome}, {"end", kScanEnd},   {"pgup", kScanPgUp}, {"pgdn", kScanPgDn},   {"ins", kScanIns},
    };
    for (int i = 1; i <= 10; ++i) m["f" + std::to_string(i)] = kScanF1 + i - 1;
    for (char c = 'a'; c <= 'z'; ++c) m[std::string("alt+") + c] = AltLetterScan(c);
    return m;
  }();
  return keys;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ParseNumber(const std::string& s, int base, int max, int* out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  long v = std::strtol(s.c_str(), nullptr, base);
  if (v > max) return false;
  *out = static_cast<int>(v);
  return true;
}

// One token between angle brackets, without them: the item it makes, and for an extended key the
// scan code that follows its 0 byte.
bool ParseToken(const std::string& raw, ScriptItem* item, int* scan) {
  const std::string t = Lower(raw);
  *scan = -1;
  *item = {ScriptItem::kByte, 0, {}};
  static const std::map<std::string, int> plain = {
      {"enter", kKeyEnter},         {"esc", kKeyEsc}, {"space", kKeySpace}, {"tab", kKeyTab},
      {"backspace", kKeyBackspace}, {"lt", '<'}};
  if (auto it = plain.find(t); it != plain.end()) {
    item->value = it->second;
    return true;
  }
  if (auto it = ExtendedKeys().find(t); it != ExtendedKeys().end()) {
    *scan = it->second;
    return true;
  }
  if (t.size() == 6 && t.compare(0, 5, "ctrl+") == 0 && t[5] >= 'a' && t[5] <= 'z') {
    item->value = CtrlLetterByte(t[5]);
    return true;
  }
  int v = 0;
  if (t.size() == 4 && t.compare(0, 2, "0x") == 0 && ParseNumber(t.substr(2), 16, 255, &v)) {
    item->value = v;
    return true;
  }
  if (t.compare(0, 5, "wait ") == 0 && ParseNumber(t.substr(5), 10, 100000000, &v)) {
    *item = {ScriptItem::kWait, v, {}};
    return true;
  }
  for (auto [word, kind] : {std::pair<const char*, ScriptItem::Kind>{"snap ", ScriptItem::kSnap},
                            {"dump ", ScriptItem::kDump}}) {
    const std::size_t n = std::strlen(word);
    if (t.compare(0, n, word) == 0 && raw.size() > n && raw.find_first_of(" \t", n) == std::string::npos) {
      *item = {kind, 0, raw.substr(n)};
      return true;
    }
  }
  return false;
}

// Longer than any key name or file path: a token this long is refused instead of being gathered.
constexpr std::size_t kMaxTokenBytes = 8192;

}  // namespace

KeyScriptReader::KeyScriptReader(std::string text) : text_(std::move(text)) {}
KeyScriptReader::KeyScriptReader(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
KeyScriptReader::~KeyScriptReader() {
  if (file_) std::fclose(file_);
}

int KeyScriptReader::Get() {
  int c = EOF;
  if (file_) {
    errno = 0;
    c = std::getc(file_);
    if (c == EOF && std::ferror(file_) && read_error_ == 0) read_error_ = errno != 0 ? errno : EIO;
  } else if (pos_ < text_.size()) {
    c = static_cast<unsigned char>(text_[pos_]);
  }
  if (c != EOF) ++pos_;
  return c;
}

bool KeyScriptReader::Next(ScriptItem* item, std::string* error) {
  if (scan_ >= 0) {
    *item = {ScriptItem::kByte, scan_, {}};
    scan_ = -1;
    return true;
  }
  for (;;) {
    const uint64_t at = pos_;
    const int c = Get();
    if (c == EOF && read_error_ != 0) {
      if (error) *error = "cannot read " + name_ + ": " + PlainError(read_error_);
      return false;
    }
    if (c == EOF) return false;
    if (c == '\n' || c == '\r') continue;
    if (c != '<') {
      *item = {ScriptItem::kByte, c, {}};
      return true;
    }
    std::string token;
    int d;
    while ((d = Get()) != '>') {
      if (d == EOF && read_error_ != 0) {
        if (error) *error = "cannot read " + name_ + ": " + PlainError(read_error_);
        return false;
      }
      if (d == EOF || d == '\r' || d == '\n' || d == '<') {
        if (error) *error = "unterminated '<' at position " + std::to_string(at);
        return false;
      }
      if (token.size() == kMaxTokenBytes) {
        if (error) *error = "key token too long at position " + std::to_string(at);
        return false;
      }
      token += static_cast<char>(d);
    }
    int scan;
    if (!ParseToken(token, item, &scan)) {
      if (error) *error = "unknown key token <" + token + "> at position " + std::to_string(at);
      return false;
    }
    scan_ = scan;
    return true;
  }
}

std::unique_ptr<KeyScriptReader> OpenKeyScriptFile(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  struct stat st;
  if (!f || fstat(fileno(f), &st) != 0) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
    if (f) std::fclose(f);
    return nullptr;
  }
  const char* why = !S_ISREG(st.st_mode)                                  ? "not a regular file"
                    : static_cast<uint64_t>(st.st_size) > kMaxScriptFileBytes ? "larger than 64 MiB"
                                                                          : nullptr;
  if (why) {
    if (error) *error = "cannot read " + path + ": " + why;
    std::fclose(f);
    return nullptr;
  }
  return std::make_unique<KeyScriptReader>(f, path);
}

bool CheckKeyScript(ScriptSource* source, std::string* error) {
  std::string why;
  ScriptItem item;
  while (source->Next(&item, &why)) {
  }
  if (why.empty()) return true;
  if (error) *error = why;
  return false;
}

bool ParseKeyScript(const std::string& script, std::vector<ScriptItem>* items, std::string* error) {
  KeyScriptReader reader(script);
  std::vector<ScriptItem> out;
  ScriptItem item;
  std::string why;
  while (reader.Next(&item, &why)) out.push_back(std::move(item));
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  *items = std::move(out);
  return true;
}
