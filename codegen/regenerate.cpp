// Writing the generated files while a design file is in use: merge with the user's file, keep it aside
// where it could be lost, refuse a file with conflicts left in it, and keep the new merge bases.
#include "codegen/regenerate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <map>

#include "codegen/code.h"
#include "codegen/merge.h"
#include "codegen/template_io.h"
#include "codegen/template_ext.h"
#include "codegen/written_stamp.h"
#include "core/datafile.h"
#include "core/digest.h"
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

// The digest of a file made, taken once a generation and only when something asks for it: the unit's
// is the costliest work of a generation.
class MadeDigest {
 public:
  explicit MadeDigest(const std::string& Bytes) : bytes_(Bytes) {}
  const std::string& operator()() const {
    if (digest_.empty()) digest_ = DigestOf(bytes_);
    return digest_;
  }

 private:
  const std::string& bytes_;
  mutable std::string digest_;
};

// One file to write: what it becomes and the bytes that go into it.
struct Plan {
  FileOutcome Result;
  std::string Bytes;
  std::string Mine;  // the user's file, to keep aside first
  mode_t MineMode = 0600;
  bool KeepMine = false;
  bool Existed = false;  // there was a file of that name
  MergeBase Used;        // the base merged from, which stays the base after a conflict
};

// The base's text when it can be trusted, else nullptr: a shipped unit is known by its digest alone
// (the unit made now, when it is the same one), and a base edited since it was written is not used.
// A base without a digest (none made by this program) is taken as it is.
const std::string* Trusted(const MergeBase& Base, const std::string& Made, const MadeDigest& Digest) {
  if (!Base.Shipped.empty()) return Base.Digest == Digest() ? &Made : nullptr;
  return Base.Digest.empty() || Base.Digest == DigestOf(Base.Source) ? &Base.Source : nullptr;
}

// True when Text is a unit that some version of Torvane wrote: it opens as every shipped unit opens.
bool TorvanesUnit(const std::string& Name, const std::string& Text) {
  return strcasecmp(Name.c_str(), kUnitFile) == 0 && Text.rfind("{ TorvaneRecords: ", 0) == 0;
}

// Plans the merge of Mine with Made from Base, whose text is BaseText.
void Merge(Plan* p, const MergeBase& Base, const std::string& BaseText, const std::string& Mine,
           const std::string& Made) {
  const std::string& n = p->Result.Name;
  const MergeResult merged = MergeThreeWay(
      BaseText, Mine, Made, {n + " (yours)", n + " (as Torvane last wrote it)", n + " (as the design makes it now)"});
  p->Bytes = merged.Text;
  p->Result.Conflicts = merged.Conflicts;
  p->Result.What = merged.Conflicts ? Outcome::kConflicts : Outcome::kMerged;
  p->Used = Base;
  p->Used.Source = BaseText;
  p->Used.Shipped.clear();
  p->Used.HasPending = false;
  p->Used.Pending.clear();
}

// A program renamed in the design: the newest source base of another name in this folder whose file is
// there, changed and without markers; its changes go into the new name.
void TakeRenamed(Plan* p, const GeneratedFile& File, const MadeDigest& Digest) {
  for (std::size_t i = MergeBases.size(); i-- > 0;) {
    const MergeBase& Old = MergeBases[i];
    if (Old.Folder != MergeBaseFolder || strcasecmp(Old.Name.c_str(), File.Name.c_str()) == 0 ||
        strcasecmp(Old.Name.c_str(), kUnitFile) == 0 || !Trusted(Old, File.Bytes, Digest) || !MayReplace(Old.Name, nullptr))
      continue;
    std::string Mine, Why;
    mode_t Mode = 0600;
    if (ReadUserFile(Old.Name, &Mine, &Mode, &Why) != Found::kRead) continue;
    if (Mine == Old.Source || HasConflictMarkers(Mine)) return;
    Merge(p, Old, Old.Source, Mine, File.Bytes);
    p->Result.From = Old.Name;
    p->Result.Kept = p->Result.What == Outcome::kConflicts ? Old.Name : "";
    return;
  }
}

// The plan of a file written as made, with the user's file of that name read into it; kNotWritten,
// and the reason noted, when that file may not be replaced (a link is never written through) or read.
Plan Planned(const GeneratedFile& File, Found* found) {
  Plan p;
  p.Result.Name = File.Name;
  p.Bytes = File.Bytes;
  std::string Why;
  *found = MayReplace(File.Name, &Why) ? ReadUserFile(File.Name, &p.Mine, &p.MineMode, &Why) : Found::kUnreadable;
  p.Existed = *found == Found::kRead;
  if (*found == Found::kUnreadable) {
    NoteGenerationFailure(File.Name, Why);
    p.Result.What = Outcome::kNotWritten;
  }
  return p;
}

Plan PlanFor(const GeneratedFile& File, const MadeDigest& Digest) {
  Found found;
  Plan p = Planned(File, &found);
  if (found == Found::kUnreadable) return p;
  const MergeBase* Base = FindMergeBase(File.Name);
  if (found == Found::kNone) {
    if (!Base && strcasecmp(File.Name.c_str(), kUnitFile) != 0) TakeRenamed(&p, File, Digest);
    return p;
  }
  // What the design made, what it made last and what a conflicted merge kept pending: no change of
  // the user's. A base that cannot be trusted still tells by its digest a file that nobody touched.
  // The bytes made are compared first: then no base needs its digest.
  if (p.Mine == File.Bytes) return p;
  const std::string* BaseText = Base ? Trusted(*Base, File.Bytes, Digest) : nullptr;
  if ((BaseText && p.Mine == *BaseText) ||
      (Base && Base->HasPending && p.Mine == Base->Pending) || (Base && !BaseText && DigestOf(p.Mine) == Base->Digest))
    return p;
  // An earlier merge not finished yet is finished by the user first, whether or not there is a base.
  if (HasConflictMarkers(p.Mine)) {
    NoteGenerationFailure(File.Name, "still holds conflict markers from an earlier merge: resolve them first");
    p.Result.What = Outcome::kMarkersLeft;
    return p;
  }
  if (!BaseText) {
    p.Result.What = Base && Base->Shipped.empty() ? Outcome::kBaseEdited
                    : Base || TorvanesUnit(File.Name, p.Mine) ? Outcome::kOlderUnit
                                                               : Outcome::kSetAside;
    if (p.Result.What == Outcome::kOlderUnit && Base) p.Result.From = Base->Shipped;
    p.KeepMine = true;
    return p;
  }
  // After a conflict: the user's file that holds every change of the design's then, but where they
  // changed the same lines themselves, was resolved, and what the design made then is its base. A file
  // that lacks some (their copy put back) merges from the old base, so that those changes come back.
  if (Base->HasPending && MergeThreeWay(*BaseText, p.Mine, Base->Pending, {}).TakenFromNew == 0) {
    MergeBase Resolved = *Base;
    Resolved.Source = Base->Pending;
    Resolved.Digest = DigestOf(Base->Pending);
    Resolved.Shipped.clear();
    Resolved.HasPending = false;
    Resolved.Pending.clear();
    Merge(&p, Resolved, Resolved.Source, p.Mine, File.Bytes);
  } else {
    Merge(&p, *Base, *BaseText, p.Mine, File.Bytes);
  }
  p.KeepMine = p.Result.Conflicts > 0;
  return p;
}

// Without a design file: a file that the stamp names but that has none of its digests holds the
// user's changes, and is kept aside before it is replaced. A file the stamp does not name is replaced
// as it always was: nothing tells that Torvane wrote it.
Plan PlanWithoutDesign(const GeneratedFile& File, const WrittenDigests& Stamp) {
  Found found;
  Plan p = Planned(File, &found);
  if (found == Found::kUnreadable) return p;
  const auto last = Stamp.find(File.Name);
  if (found == Found::kNone || p.Mine == File.Bytes || last == Stamp.end()) return p;
  const std::string Digest = DigestOf(p.Mine);
  for (const std::string& d : last->second)
    if (d == Digest) return p;
  p.Result.What = Outcome::kChanged;
  p.KeepMine = true;
  return p;
}

// The base of a file as written: the unit as this Torvane ships it is kept by its version and digest.
MergeBase WrittenBase(const GeneratedFile& File, const MadeDigest& Digest) {
  MergeBase b;
  b.Folder = MergeBaseFolder;
  b.Name = File.Name;
  b.Digest = Digest();
  if (strcasecmp(File.Name.c_str(), kUnitFile) == 0)
    b.Shipped = kTorvaneVersion;
  else
    b.Source = File.Bytes;
  return b;
}

// The bases after a generation. A file written with no conflict takes the bytes made for it; after a
// conflict the base merged from stays, with the bytes made pending, until the user's file is clean;
// the bases of files not written, of other names and of other folders stay as they were. None at all
// when they would make the design file too large.
void KeepBases(const std::vector<GeneratedFile>& Files, const std::vector<MadeDigest>& Digests,
               const std::vector<Plan>& Plans, const std::vector<bool>& Written) {
  std::vector<MergeBase> Bases;
  for (const MergeBase& b : MergeBases) {
    bool Made = false;
    for (const GeneratedFile& f : Files) Made = Made || strcasecmp(f.Name.c_str(), b.Name.c_str()) == 0;
    if (b.Folder != MergeBaseFolder || !Made) Bases.push_back(b);
  }
  std::size_t Bytes = 0;
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const MergeBase* Old = FindMergeBase(Files[i].Name);
    if (!Written[i]) {
      if (Old) Bases.push_back(*Old);
      continue;
    }
    if (Plans[i].Result.What == Outcome::kConflicts) {
      MergeBase b = Plans[i].Used;
      if (Old && !Old->Shipped.empty() && Old->Digest == b.Digest) b = *Old;  // still the unit shipped then
      b.Name = Files[i].Name;
      b.HasPending = true;
      b.Pending = Files[i].Bytes;
      Bases.push_back(b);
    } else {
      Bases.push_back(WrittenBase(Files[i], Digests[i]));
    }
  }
  for (const MergeBase& b : Bases) Bytes += b.Source.size() + b.Pending.size();
  if (Bytes > kMaxMergeBaseBytes) Bases.clear();
  MergeBases = Bases;
}
}  // namespace

namespace {
// Writes the files as planned; Stamp is null with a design file.
bool WriteAll(const std::vector<GeneratedFile>& Files, const WrittenDigests* Stamp) {
  g_outcomes.clear();
  std::vector<MadeDigest> Digests;
  Digests.reserve(Files.size());
  for (const GeneratedFile& File : Files) Digests.emplace_back(File.Bytes);
  std::vector<Plan> Plans;
  bool Refused = false, Blocked = false;
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const GeneratedFile& File = Files[i];
    Plans.push_back(Stamp ? PlanWithoutDesign(File, *Stamp) : PlanFor(File, Digests[i]));
    Refused = Refused || Plans.back().Result.What == Outcome::kMarkersLeft;
    Blocked = Blocked || Plans.back().Result.What == Outcome::kNotWritten;
  }
  // Nothing is replaced when a file cannot be (what stops one is found first), nor before every copy of
  // a user's file is kept. Files go from the last listed to the first, each after the files it uses,
  // and none after one that could not be written.
  std::vector<bool> Written(Files.size(), false);
  bool ok = !Refused && !Blocked;
  // The stamp names both bytes of each file while they are replaced.
  WrittenDigests Both = Stamp ? *Stamp : WrittenDigests{};
  if (Stamp && ok) {
    for (std::size_t i = 0; i < Files.size(); ++i) {
      std::vector<std::string>& d = Both[Files[i].Name];
      d = {Digests[i]()};
      if (Plans[i].Existed && DigestOf(Plans[i].Mine) != d[0]) d.push_back(DigestOf(Plans[i].Mine));
    }
    if (Both != *Stamp) WriteWrittenStamp(Both);
  }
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
  if (Stamp && ok) {
    WrittenDigests Now = *Stamp;
    for (std::size_t i = 0; i < Files.size(); ++i) Now[Files[i].Name] = {Digests[i]()};
    if (Now != Both) WriteWrittenStamp(Now);
  } else if (!Stamp && !Refused) {
    KeepBases(Files, Digests, Plans, Written);
  }
  return ok;
}
}  // namespace

bool WriteMerging(const std::vector<GeneratedFile>& Files) { return WriteAll(Files, nullptr); }

bool WriteGuarded(const std::vector<GeneratedFile>& Files) {
  const WrittenDigests Stamp = ReadWrittenStamp();
  return WriteAll(Files, &Stamp);
}

const std::vector<FileOutcome>& LastOutcomes() { return g_outcomes; }
void ClearOutcomes() { g_outcomes.clear(); }

std::vector<std::string> OutcomeLines(const FileOutcome& File) {
  const std::string& n = File.Name;
  switch (File.What) {
    case Outcome::kMerged:
      if (!File.From.empty()) return {n + ": merged with your changes to " + File.From, File.From + " stays as it was"};
      return {n + ": merged with your changes"};
    case Outcome::kConflicts:
      return {n + ": " + std::to_string(File.Conflicts) + (File.Conflicts == 1 ? " conflict" : " conflicts") +
                  ": see the marked lines",
              File.From.empty() ? "your file as it was: " + File.Kept
                                : "with your changes to " + File.From + ", which stays as it was"};
    case Outcome::kSetAside:
      return {n + ": not Torvane's, written anew", "your file as it was: " + File.Kept};
    case Outcome::kChanged:
      return {n + ": not as Torvane last wrote it here; written anew", "your file as it was: " + File.Kept};
    case Outcome::kBaseEdited:
      return {n + ": its base in the design was edited: written anew",
              "your file as it was: " + File.Kept};
    case Outcome::kOlderUnit:
      return {n + (File.From.empty() ? ": a Torvane unit, changed since: written anew"
                                     : ": Torvane " + File.From + "'s unit, changed since: written anew"),
              "your file as it was: " + File.Kept};
    case Outcome::kMarkersLeft:
      return {n + ": conflict markers left in it", "resolve them first: nothing was written"};
    case Outcome::kWritten:
    case Outcome::kNotWritten:
      break;
  }
  return {};
}
