// Messages for mistaken designs: what is wrong, said so that the reader can mend the file.
#include "app/design_messages.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "core/program_name.h"

namespace {
// Letters apart, without regard to letter case (Levenshtein distance).
std::size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}
}  // namespace

std::string ClosestMember(const std::string& Given, std::initializer_list<const char*> Members) {
  // A key far longer than any member is no misspelling (and would cost time to compare).
  if (Given.size() > 40) return "";
  // Other words for a member, as other formats name it.
  static const std::pair<const char*, const char*> kOtherWords[] = {
      {"Comment", "Note"}, {"Comments", "Note"}, {"Remark", "Note"}, {"Remarks", "Note"}};
  for (const auto& [word, member] : kOtherWords)
    for (const char* m : Members)
      if (std::strcmp(m, member) == 0 && strcasecmp(Given.c_str(), word) == 0) return member;
  std::string best;
  std::size_t bestDistance = 3;
  for (const char* m : Members) {
    const std::string member = m;
    const std::size_t d = Distance(Given, member);
    if (d < bestDistance && d * 2 < member.size()) {
      best = member;
      bestDistance = d;
    }
  }
  return best;
}

std::string Utf16Notice(const std::string& Text) {
  const auto byte = [&Text](std::size_t i) { return i < Text.size() ? static_cast<unsigned char>(Text[i]) : 0x100u; };
  const bool mark = (byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF);
  const bool zeros = Text.size() >= 2 && (byte(0) == 0 || byte(1) == 0);
  if (!mark && !zeros) return "";
  return "the file is UTF-16 (what some editors call \"Unicode\"), but a design file is UTF-8: save it as UTF-8";
}

std::string SourceNameRule(const std::string& Name) {
  if (Name.empty()) return "";
  const std::string typed = Name.size() >= 4 ? Name.substr(0, Name.size() - 4) : "";
  const std::string ending = Name.size() >= 4 ? Name.substr(Name.size() - 4) : Name;
  if (Name.find('/') != std::string::npos)
    return "holds a '/', but the source is written in the current folder: give a name without a folder";
  if (ending != ".Pas") {
    if (strcasecmp(ending.c_str(), ".Pas") == 0)
      return "ends in \"" + ending + "\", but a source name ends in \".Pas\" (a capital P, then \"as\"), as the file-name dialog writes it";
    return "does not end in \".Pas\": a source name is a typed name of 1 to 13 characters and \".Pas\" (or empty, for none)";
  }
  if (typed.empty()) return "has no name before \".Pas\": the typed name has 1 to 13 characters";
  if (typed.size() > 13)
    return "has a name of " + std::to_string(typed.size()) + " characters before \".Pas\", more than the 13 the file-name dialog takes";
  const NameFault fault = ProgramNameFault(typed);
  return fault.Why;
}

std::string BlankHint(const std::string& Text) {
  if (!Text.empty() && Text.back() == ' ') return " (the blank at its end is part of it)";
  if (!Text.empty() && Text.front() == ' ') return " (the blank at its beginning is part of it)";
  return "";
}
