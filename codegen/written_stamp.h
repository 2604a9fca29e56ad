// Without a design file, what Torvane last wrote in a folder, by digest: the stamp beside the files,
// which tells a file that nobody changed since from one that holds the user's changes.
#pragma once
#include <map>
#include <string>
#include <vector>

// The stamp's name in the folder: lines as sha256sum writes them ("HEX  NAME"), so that
// `sha256sum -c .torvane.sha256` checks the files.
constexpr char kWrittenStamp[] = ".torvane.sha256";

// The digests of the files a stamp names (DigestOf's form): one for each, or two while a generation
// replaces them (the file as it was and as it will be, so that a generation cut short between its
// writes finds each file one of them).
using WrittenDigests = std::map<std::string, std::vector<std::string>>;

// The stamp in the current folder; empty when there is none. Lines that are not a digest and a name
// are passed over.
WrittenDigests ReadWrittenStamp();

// Writes the stamp with Digests; false when it could not be (the files are written all the same).
bool WriteWrittenStamp(const WrittenDigests& Digests);
