// The key script language of the headless runner: typed bytes, named keys, waits, snapshots, dumps.
#pragma once
#include <string>
#include <vector>

struct ScriptItem {
  enum Kind { kByte, kWait, kSnap, kDump } kind;
  int value;         // the byte for kByte, milliseconds for kWait
  std::string path;  // file for kSnap and kDump
};

// Parses a script. On a malformed token returns false and sets *error to a message with its
// position (byte offset from 0).
bool ParseKeyScript(const std::string& script, std::vector<ScriptItem>* items, std::string* error);
