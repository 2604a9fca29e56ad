// The merge bases of the design in the model.
#include "core/merge_base.h"

#include <strings.h>

#include "core/digest.h"

#ifndef TORVANE_VERSION
#define TORVANE_VERSION "0"
#endif
const char kTorvaneVersion[] = TORVANE_VERSION;

std::vector<MergeBase> MergeBases;
bool DesignFileInUse = false;
std::string MergeBaseFolder = ".";

const MergeBase* FindMergeBase(const std::string& Name) {
  for (const MergeBase& b : MergeBases)
    if (b.Folder == MergeBaseFolder && strcasecmp(b.Name.c_str(), Name.c_str()) == 0) return &b;
  return nullptr;
}

MergeBase MadeBase(const std::string& Name, const std::string& Source) {
  MergeBase b;
  b.Folder = MergeBaseFolder;
  b.Name = Name;
  b.Source = Source;
  b.Digest = DigestOf(Source);
  return b;
}
