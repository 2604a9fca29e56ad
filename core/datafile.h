// Data files of the current folder (and of an optional read-only fallback folder), matched without
// regard to letter case.
#pragma once
#include <cstdio>
#include <string>

// The name on disk of the ordinary file in the current folder whose name equals `name` in any letter
// case (the exact spelling first); empty when there is none. Directories and other non-regular
// entries never count, nor does a name holding a '/'. The fallback folder is not looked at: this is
// also how the files that the program writes find the file they replace.
std::string FindDataFile(const char* name);

// Whether two paths name one file: the same file on disk when both exist, else the same name in any
// letter case in the same folder (the name rule by which the program finds the file it replaces).
bool SameFile(const std::string& a, const std::string& b);

// A folder whose data files are read when the current folder has none of that name (the templates and
// the dictionary of an installed program); empty, the default, for none. Nothing is ever written there.
void SetDataFallbackDir(std::string dir);

// The path of the data file to read for `name`: FindDataFile's answer, else the file of that name (any
// letter case) in the fallback folder; empty when neither has one.
std::string LocateDataFile(const char* name);

// Opens the data file LocateDataFile finds, for reading with fopen's mode ("r" or "rb"). Only a regular
// file is opened, and never waited on. nullptr when there is none or it cannot be opened; writing
// modes are refused (outputs go through SafeOutFile).
std::FILE* OpenDataFile(const char* name, const char* mode);
