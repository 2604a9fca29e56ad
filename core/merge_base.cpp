// The merge bases of the design in the model.
#include "core/merge_base.h"

#include <strings.h>

std::vector<MergeBase> MergeBases;
bool DesignFileInUse = false;

const MergeBase* FindMergeBase(const std::string& Name) {
  for (const MergeBase& b : MergeBases)
    if (strcasecmp(b.Name.c_str(), Name.c_str()) == 0) return &b;
  return nullptr;
}
