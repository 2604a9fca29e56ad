// The names a written program may take: rules shared by the file-name dialog and design files.
#pragma once
#include <string>

// Why a typed name (without ".Pas") cannot name a program: Why in plain words for a message
// ("begins with '-', which the compiler would take for an option"), Upper and Lower as the two lines
// of the dialog's error box. Why is empty when the name can be used (the empty name included: it
// asks for no source). A '/' is left to the callers, which tell of folders in their own words.
struct NameFault {
  std::string Why;
  const char* Upper = "";
  const char* Lower = "";
};
NameFault ProgramNameFault(const std::string& Typed);
