// The digest of the files that generation wrote, by which a base kept in a design is checked.
#pragma once
#include <string>

// "sha256:" and the SHA-256 of Bytes in lower-case hexadecimal, as sha256sum prints it.
std::string DigestOf(const std::string& Bytes);
