// The key script language of the headless runner: typed bytes, named keys, waits, snapshots, dumps.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct ScriptItem {
  enum Kind { kByte, kWait, kSnap, kDump } kind;
  int value;         // the byte for kByte, milliseconds for kWait
  std::string path;  // file for kSnap and kDump
};

// Where a script's items come from, one at a time.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // The next item; false at the end, or on a malformed token (then *error says what and where).
  virtual bool Next(ScriptItem* item, std::string* error) = 0;
};

// Parses a script text item by item as it is read, so that a long script never sits in memory as
// items. Reads from a text it keeps, or from an open file it closes.
class KeyScriptReader : public ScriptSource {
 public:
  explicit KeyScriptReader(std::string text);
  // name: the file's name for a message about a failed read.
  KeyScriptReader(std::FILE* file, std::string name);
  ~KeyScriptReader() override;
  KeyScriptReader(const KeyScriptReader&) = delete;
  KeyScriptReader& operator=(const KeyScriptReader&) = delete;
  bool Next(ScriptItem* item, std::string* error) override;

 private:
  int Get();  // the next byte, EOF at the end
  std::string text_;
  std::FILE* file_ = nullptr;
  std::string name_;
  int read_error_ = 0;  // the errno of a failed read, which ends the script
  uint64_t pos_ = 0;    // bytes read so far
  int scan_ = -1;       // the scan code still owed by an extended key
};

// The largest script file the runner reads.
constexpr uint64_t kMaxScriptFileBytes = 64ull << 20;

// Opens a script file for reading: it must be a regular file of at most kMaxScriptFileBytes.
// nullptr with *error when it is not. A read that fails later ends the script with a malformed-token
// error of its own ("cannot read PATH: ...").
std::unique_ptr<KeyScriptReader> OpenKeyScriptFile(const std::string& path, std::string* error);

// Parses a whole script. On a malformed token returns false and sets *error to a message with its
// position (byte offset from 0).
bool ParseKeyScript(const std::string& script, std::vector<ScriptItem>* items, std::string* error);
// Reads a source to its end without keeping anything: false with *error at the first malformed token.
bool CheckKeyScript(ScriptSource* source, std::string* error);
