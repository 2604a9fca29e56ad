// Writing the generated files while a design file is in use: merge with the user's file, keep it aside
// where it could be lost, refuse a file with conflicts left in it, and keep the new merge bases.
#include "codegen/regenerate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "codegen/code.h"
#include "codegen/merge.h"
#include "codegen/template_io.h"
#include "core/datafile.h"
#include "core/merge_base.h"
#include "core/safe_file.h"

namespace {
std::vector<FileOutcome> g_outcomes;

enum class Found { kNone, kRead, kUnreadable };

// The user's file of that name: a regular file read whole, never followed through a link nor waited on;
// *Mode gets its permission bits. Unreadable with *Why.
Found ReadUserFile(const std::string& Name, std::string* Bytes, mode_t* Mode, std::string* Why) {
  const int fd = open(Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Found::kNone;
    *Why = "cannot be read: " + PlainError(errno);
    return Found::kUnreadable;
  }
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular) *Mode = st.st_mode & 0777;
  if (!regular) *Why = "is not a regular file";
  Found found = regular ? Found::kRead : Found::kUnreadable;
  char buf[1 << 16];
  for (ssize_t n; found == Found::kRead && (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      found = Found::kUnreadable;
      *Why = "could not be read to its end: " + PlainError(errno);
    } else {
      Bytes->append(buf, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return found;
}

// Keeps Bytes as NAME.mine, or NAME.mine2, NAME.mine3, ...: the first name no file has in any letter
// case (nor the design file, whatever it is called), readable by no more people than the file it
// copies. It is written as every file is (a temporary of our own beside it, never through a link),
// but only where nothing stands. Empty when it could not be written, with the reason noted.
std::string KeepAside(const std::string& Name, const std::string& Bytes, mode_t Mode) {
  constexpr int kNames = 999;
  for (int n = 1; n <= kNames; ++n) {
    const std::string Aside = Name + ".mine" + (n > 1 ? std::to_string(n) : "");
    if (!FindDataFile(Aside.c_str()).empty() || IsKeptFromGeneration(Aside)) continue;
    // Generation holds the folder's lock: what an interrupted keeping left is no other run's.
    RemoveStaleTemporaries(Aside);
    bool existed = false;
    std::string why;
    if (WriteNewFile(Aside, Bytes, Mode, &existed, &why)) return Aside;
    if (!existed) {
      NoteGenerationFailure(Aside, why);
      return "";
    }
  }
  NoteGenerationFailure(Name, "could not be kept aside before it is replaced: " + Name + ".mine to " + Name + ".mine" +
                                  std::to_string(kNames) + " are all taken");
  return "";
}

// One file to write: what it becomes and the bytes that go into it.
struct Plan {
  FileOutcome Result;
  std::string Bytes;
  std::string Mine;  // the user's file, to keep aside first
  mode_t MineMode = 0600;
  bool KeepMine = false;
};

Plan PlanFor(const GeneratedFile& File) {
  Plan p;
  p.Result.Name = File.Name;
  p.Bytes = File.Bytes;
  // The rule of every file written, before anything is: a link is never written through.
  std::string Why;
  const Found found =
      MayReplace(File.Name, &Why) ? ReadUserFile(File.Name, &p.Mine, &p.MineMode, &Why) : Found::kUnreadable;
  if (found == Found::kUnreadable) {
    NoteGenerationFailure(File.Name, Why);
    p.Result.What = Outcome::kNotWritten;
    return p;
  }
  const MergeBase* Base = FindMergeBase(File.Name);
  if (found == Found::kNone || p.Mine == File.Bytes || (Base && p.Mine == Base->Source)) return p;
  // An earlier merge not finished yet is finished by the user first, whether or not there is a base.
  if (HasConflictMarkers(p.Mine)) {
    NoteGenerationFailure(File.Name, "still holds conflict markers from an earlier merge: resolve them first");
    p.Result.What = Outcome::kMarkersLeft;
    return p;
  }
  if (!Base) {
    p.Result.What = Outcome::kSetAside;
    p.KeepMine = true;
    return p;
  }
  const MergeResult merged = MergeThreeWay(
      Base->Source, p.Mine, File.Bytes,
      {File.Name + " (yours)", File.Name + " (as Torvane last wrote it)", File.Name + " (as the design makes it now)"});
  p.Bytes = merged.Text;
  p.Result.Conflicts = merged.Conflicts;
  p.Result.What = merged.Conflicts ? Outcome::kConflicts : Outcome::kMerged;
  p.KeepMine = merged.Conflicts > 0;
  return p;
}

// The bases after a generation: the bytes made for each file written, the old base of a file that was
// not; none at all when they would make the design file too large.
void KeepBases(const std::vector<GeneratedFile>& Files, const std::vector<Plan>& Plans, const std::vector<bool>& Written) {
  std::vector<MergeBase> Bases;
  std::size_t Bytes = 0;
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const MergeBase* Old = FindMergeBase(Files[i].Name);
    if (Written[i])
      Bases.push_back({Plans[i].Result.Name, Files[i].Bytes});
    else if (Old)
      Bases.push_back(*Old);
    else
      continue;
    Bytes += Bases.back().Source.size();
  }
  if (Bytes > kMaxMergeBaseBytes) Bases.clear();
  MergeBases = Bases;
}
}  // namespace

bool WriteMerging(const std::vector<GeneratedFile>& Files) {
  g_outcomes.clear();
  std::vector<Plan> Plans;
  bool Refused = false, Blocked = false;
  for (const GeneratedFile& File : Files) {
    Plans.push_back(PlanFor(File));
    Refused = Refused || Plans.back().Result.What == Outcome::kMarkersLeft;
    Blocked = Blocked || Plans.back().Result.What == Outcome::kNotWritten;
  }
  // Nothing is replaced when a file cannot be (what stops one is found first), nor before every copy of
  // a user's file is kept. Files go from the last listed to the first, each after the files it uses,
  // and none after one that could not be written.
  std::vector<bool> Written(Files.size(), false);
  bool ok = !Refused && !Blocked;
  for (std::size_t i = Plans.size(); ok && i-- > 0;) {
    Plan& p = Plans[i];
    if (p.KeepMine) ok = !(p.Result.Kept = KeepAside(p.Result.Name, p.Mine, p.MineMode)).empty();
  }
  for (std::size_t i = Plans.size(); ok && i-- > 0;) {
    const FileOutcome& r = Plans[i].Result;
    std::string Why;
    bool Same = false;
    Written[i] = WriteFileUnlessSame(r.Name, Plans[i].Bytes, &Same, &Why);
    if (Written[i])
      NoteFileWritten(r.Name);
    else
      NoteGenerationFailure(r.Name, Why);
    ok = Written[i];
  }
  for (std::size_t i = 0; i < Plans.size(); ++i) {
    FileOutcome& r = Plans[i].Result;
    if (!Written[i] && r.What != Outcome::kMarkersLeft) r.What = Outcome::kNotWritten;
    g_outcomes.push_back(r);
  }
  if (!Refused) KeepBases(Files, Plans, Written);
  return ok;
}

const std::vector<FileOutcome>& LastOutcomes() { return g_outcomes; }
void ClearOutcomes() { g_outcomes.clear(); }

std::vector<std::string> OutcomeLines(const FileOutcome& File) {
  const std::string& n = File.Name;
  switch (File.What) {
    case Outcome::kMerged:
      return {n + ": merged with your changes"};
    case Outcome::kConflicts:
      return {n + ": " + std::to_string(File.Conflicts) + (File.Conflicts == 1 ? " conflict" : " conflicts") +
                  ": see the marked lines",
              "your file as it was: " + File.Kept};
    case Outcome::kSetAside:
      return {n + ": not Torvane's, written anew", "your file as it was: " + File.Kept};
    case Outcome::kMarkersLeft:
      return {n + ": conflict markers left in it", "resolve them first: nothing was written"};
    case Outcome::kWritten:
    case Outcome::kNotWritten:
      break;
  }
  return {};
}
