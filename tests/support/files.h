// Files and folders for the tests: whole-file reads and writes, folder listings, the shipped data, and
// the build folder under which every test writes.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

std::string ReadFile(const std::string& path);  // empty when it cannot be read
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);  // a file or a folder
std::string Cwd();
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FilesIn(const std::string& dir);
// Removes a file or a folder with everything in it (read-only folders included).
void RemoveTree(const std::string& path);
// Copies the shipped data files (data/*) into the current folder.
void CopyShippedData();
// The content of a fixture file as the case folders write it: bytes as they stand, except that \xHH is
// one byte, \\ a backslash, and one final line end of the file is not part of the content.
std::string DecodeFixture(const std::string& raw);
// Checks each case folder below dir that holds a file named marker, in name order, under a trace of its
// name: check gets the name and the folder's path with a slash at its end. A fatal failure ends the
// walk; fewer than `least` cases is one.
void ForEachFixtureCase(const std::string& dir, const std::string& marker, std::size_t least,
                        const std::function<void(const std::string& name, const std::string& caseDir)>& check);
// s with the first `from` in it replaced by `to`; a test failure when s holds no `from`.
std::string ReplacedOnce(std::string s, const std::string& from, const std::string& to);
// Bytes below 32 other than the line end shown as \xHH, for a message that compares texts.
std::string VisibleBytes(const std::string& s);
// The folder SUB under the tests' build folder, made when missing.
std::string TestOutDir(const std::string& sub);
// A new empty folder below TestOutDir("tmp"), named after prefix; empty when it cannot be made.
std::string MakeTestDir(const std::string& prefix);
