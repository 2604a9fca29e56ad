// Program names: no compiler option, no hidden file, nothing that Windows refuses in a file name.
#include "core/program_name.h"

#include <cctype>
#include <cstring>

namespace {
// The device names of Windows: a file of such a name, with any ending, is the device.
bool WindowsDevice(const std::string& Typed) {
  std::string stem = Typed.substr(0, Typed.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}
}  // namespace

NameFault ProgramNameFault(const std::string& Typed) {
  if (Typed.empty()) return {};
  if (Typed[0] == '-')
    return {"begins with '-', which the compiler would take for an option", "File Name must NOT begin", "  with '-' or '.' !"};
  if (Typed[0] == '.')
    return {"begins with '.', which hides the file", "File Name must NOT begin", "  with '-' or '.' !"};
  for (const unsigned char c : Typed) {
    if (c < 0x20 || c == 0x7F)
      return {"holds a control character, which no file name should", "Invalid Character Appear in", "      File Name !"};
    if (std::strchr("<>:\"\\|?*", c) != nullptr)
      return {std::string("holds '") + static_cast<char>(c) +
                  "', which Windows does not take in a file name (nor any of < > : \" \\ | ? *)",
              "File Name must NOT hold any", "  of  < > : \" \\ | ? *  !"};
  }
  if (WindowsDevice(Typed))
    return {"is a device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any letter case)",
            "File Name must NOT be a", "Windows device (CON, NUL..)!"};
  return {};
}
