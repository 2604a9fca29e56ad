// Temporary stand-ins for the safe file replacement, the quiet generation and the data fallback.
#pragma once
#include <string>

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error);
bool GenerateSourceFiles();
void SetDataFallbackDir(const std::string& dir);
