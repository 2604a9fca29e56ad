// The design model written as JSON, for the headless runner's dumps.
#pragma once
#include <string>

// The whole model as one JSON object; texts byte for byte, bytes of 0x80 and above as \u00XX.
std::string ModelToJson();
// Writes ModelToJson() to path; false when the file cannot be written.
bool DumpModel(const std::string& path);
