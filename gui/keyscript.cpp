// Parser of the key script language.
#include "gui/keyscript.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Scan codes of a PC keyboard for the named extended keys.
const std::map<std::string, int>& ExtendedKeys() {
  static const std::map<std::string, int> keys = [] {
    std::map<std::string, int> m = {
        {"up", 72},   {"down", 80}, {"left", 75}, {"right", 77}, {"del", 83},  {"home", 71},
        {"end", 79},  {"pgup", 73}, {"pgdn", 81}, {"ins", 82},
    };
    for (int i = 1; i <= 10; ++i) m["f" + std::to_string(i)] = 58 + i;  // F1 = 59 ... F10 = 68
    // Alt+letter gives the letter key's scan code.
    const char* rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int first[3] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i]; ++i) m[std::string("alt+") + rows[r][i]] = first[r] + i;
    return m;
  }();
  return keys;
}

std::string Lower(std::string s) {
  // The cast matters for bytes above 127: a negative char is outside what tolower accepts.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The digits are checked before strtol because it would also take signs and leading spaces. Nine
// characters are enough for the largest wait, 100000000, and nine decimal digits fit a 32-bit
// long. On failure *out is left alone.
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

// One token between angle brackets, without them.
bool ParseToken(const std::string& raw, std::vector<ScriptItem>* items) {
  const std::string t = Lower(raw);
  static const std::map<std::string, int> plain = {
      {"enter", 13}, {"esc", 27}, {"space", 32}, {"tab", 9}, {"backspace", 8}, {"lt", '<'}};
  if (auto it = plain.find(t); it != plain.end()) {
    items->push_back({ScriptItem::kByte, it->second, {}});
    return true;
  }
  if (auto it = ExtendedKeys().find(t); it != ExtendedKeys().end()) {
    items->push_back({ScriptItem::kByte, 0, {}});
    items->push_back({ScriptItem::kByte, it->second, {}});
    return true;
  }
  if (t.size() == 6 && t.compare(0, 5, "ctrl+") == 0 && t[5] >= 'a' && t[5] <= 'z') {
    items->push_back({ScriptItem::kByte, t[5] - 'a' + 1, {}});
    return true;
  }
  int v = 0;
  if (t.size() == 4 && t.compare(0, 2, "0x") == 0 && ParseNumber(t.substr(2), 16, 255, &v)) {
    items->push_back({ScriptItem::kByte, v, {}});
    return true;
  }
  if (t.compare(0, 5, "wait ") == 0 && ParseNumber(t.substr(5), 10, 100000000, &v)) {
    items->push_back({ScriptItem::kWait, v, {}});
    return true;
  }
  for (auto [word, kind] : {std::pair<const char*, ScriptItem::Kind>{"snap ", ScriptItem::kSnap},
                            {"dump ", ScriptItem::kDump}}) {
    const std::size_t n = std::strlen(word);
    if (t.compare(0, n, word) == 0 && raw.size() > n && raw.find_first_of(" \t", n) == std::string::npos) {
      items->push_back({kind, 0, raw.substr(n)});
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseKeyScript(const std::string& script, std::vector<ScriptItem>* items, std::string* error) {
  std::vector<ScriptItem> out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '\n' || c == '\r') continue;
    if (c != '<') {
      out.push_back({ScriptItem::kByte, static_cast<unsigned char>(c), {}});
      continue;
    }
    const std::size_t close = script.find('>', i + 1);
    const std::size_t nl = script.find_first_of("\r\n<", i + 1);
    if (close == std::string::npos || (nl != std::string::npos && nl < close)) {
      if (error) *error = "unterminated '<' at position " + std::to_string(i);
      return false;
    }
    const std::string token = script.substr(i + 1, close - i - 1);
    if (!ParseToken(token, &out)) {
      if (error) *error = "unknown key token <" + token + "> at position " + std::to_string(i);
      return false;
    }
    i = close;
  }
  *items = std::move(out);
  return true;
}
