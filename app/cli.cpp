// The shared command line: design files in and out, generation without a screen, the data fallback.
#include "app/cli.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/design_file.h"
#include "app/design_hold.h"
#include "codegen/code.h"
#include "codegen/guarded_names.h"
#include "codegen/regenerate.h"
#include "core/datafile.h"
#include "core/merge_base.h"
#include "core/path_parts.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "driver/main.h"

namespace {
// How long a write-back waits for another run that writes in the design's folder.
constexpr int kFolderWaitMs = 10000;

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}
std::string CurrentFolder() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : ".";
}

// What became of a file, in one line.
std::string OutcomeLine(const FileOutcome& f) {
  std::string line;
  for (const std::string& part : OutcomeLines(f)) line += (line.empty() ? "" : "; ") + part;
  return line;
}

bool Load(const char* Prog, const std::string& Path, Design* d, bool* found) {
  std::string error;
  switch (ReadDesignFile(Path, d, &error)) {
    case DesignRead::kRead:
      *found = true;
      return true;
    case DesignRead::kAbsent:
      *found = false;
      return true;
    case DesignRead::kRefused:
      break;
  }
  std::fprintf(stderr, "%s: %s: %s\n", Prog, Path.c_str(), error.c_str());
  return false;
}

// A bad command line: one line that says what, one that says where to look.
int Bad(const Program& P, const std::string& What) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", P.Name, What.c_str(), P.Name);
  return kExitRefused;
}

// The long options of which Arg ("--gen") is a beginning, for a message about an unknown one.
int LongOptionsBeginning(const option* Longs, const char* Arg) {
  std::string name = Arg + 2;
  name = name.substr(0, name.find('='));
  int n = 0;
  for (const option* o = Longs; o->name != nullptr; ++o) n += std::strncmp(o->name, name.c_str(), name.size()) == 0;
  return n;
}

// The defaults, without touching the model.
Design DefaultDesign() {
  const Design Was = TakeDesign();
  InitDataStruc();
  const Design d = TakeDesign();
  PutDesign(Was);
  return d;
}

// Writes the model to the design file at Path. Temporaries that an interrupted write-back left beside
// it go first, under the lock of its folder, so that no other run's write is taken for one.
// A design that changed on disk since this run read it is not replaced: this run's is kept beside it.
bool WriteBack(const std::string& Path, std::string* Error) {
  const FolderLock Lock(Folder(Path), kFolderWaitMs);
  if (Lock.Held()) RemoveStaleTemporaries(Path);
  const std::string Text = DesignFileText(TakeDesign());
  if (DesignChangedOnDisk(Path)) {
    std::string Why;
    const std::string Kept = KeepBesideDesign(Path, Text, &Why);
    *Error = "it changed on disk since this run read it (another run, or an editor), so it was not replaced; " +
             (Kept.empty() ? "this run's design could not be kept beside it either: " + Why
                           : "this run's design is kept beside it as " + Kept);
    return false;
  }
  if (!WriteFileReplacing(Path, Text, Error)) return false;
  NoteDesignWritten(Path, Text);
  return true;
}

// Holds the design for this run, and says so when another run holds it.
bool Hold(const char* Prog, const std::string& Path, int WaitMs) {
  std::string Why;
  if (HoldDesign(Path, WaitMs, &Why)) return true;
  std::fprintf(stderr, "%s: %s: %s\n", Prog, Path.c_str(), Why.c_str());
  return false;
}

// The templates --generate needs, or why it cannot use them: a source joined without one of them
// would hold another run's intermediate file, or lack a part, and not match the design.
std::string TemplatesMissing() {
  std::vector<std::string> missing;
  const std::vector<std::string> all = GenerationTemplates();
  for (const std::string& t : all) {
    const std::string path = LocateDataFile(t.c_str());
    if (path.empty()) {
      missing.push_back(t);
      continue;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "the template " + path + " cannot be read: " + PlainError(errno);
    close(fd);
  }
  if (missing.empty()) return "";
  std::string names;
  for (const std::string& t : (missing.size() == all.size() ? all : missing)) names += (names.empty() ? "" : ", ") + t;
  if (missing.size() == all.size()) return "no template (" + names + ") was found";
  return std::string(missing.size() == 1 ? "the template " : "the templates ") + names +
         (missing.size() == 1 ? " was not found, and without it" : " were not found, and without them") +
         " the source would not match the design (intermediate files left by an earlier run are not used)";
}
}  // namespace

std::optional<int> ReadCommandLine(const Program& P, int argc, char** argv, CommandLine* Line) {
  enum { kOptGenerate = 1000, kOptVersion };
  static const option kWindow[] = {{"generate", required_argument, nullptr, kOptGenerate},
                                   {"output", required_argument, nullptr, 'C'},
                                   {"quiet", no_argument, nullptr, 'q'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, kOptVersion},
                                   {nullptr, 0, nullptr, 0}};
  static const option kRunner[] = {{"generate", required_argument, nullptr, kOptGenerate},
                                   {"output", required_argument, nullptr, 'C'},
                                   {"quiet", no_argument, nullptr, 'q'},
                                   {"keys", required_argument, nullptr, 'k'},
                                   {"keys-file", required_argument, nullptr, 'f'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, kOptVersion},
                                   {nullptr, 0, nullptr, 0}};
  const option* Longs = P.Runner ? kRunner : kWindow;
  // ':' first: a missing argument is told apart from an unknown option; '+' would stop at the first
  // operand, but GNU programs take options after operands too.
  const char* Shorts = P.Runner ? ":hk:f:C:q" : ":hC:q";
  *Line = CommandLine{};
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again
  for (;;) {
    const int Opt = getopt_long(argc, argv, Shorts, Longs, nullptr);
    if (Opt == -1) break;
    switch (Opt) {
      case 'h':
        std::fputs(P.Usage, stdout);
        return kExitOk;
      case kOptVersion:
        std::printf("%s (Torvane for Pascal) %s\n"
                    "Copyright (C) 2026 The Torvane Project\n"
                    "License MIT: <https://opensource.org/license/mit>\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n"
                    "The programs it writes are yours, free of any condition.\n",
                    P.Name, kTorvaneVersion);
        return kExitOk;
      case kOptGenerate:
        if (Line->Generate) return Bad(P, "--generate is given twice");
        Line->Generate = optarg;
        break;
      case 'C':
        if (Line->Output) return Bad(P, "--output (-C) is given twice");
        Line->Output = optarg;
        break;
      case 'q':
        Line->Quiet = true;
        break;
      case 'k':
      case 'f':
        if (Line->Keys || Line->KeysFile) return Bad(P, "only one key script: -k SCRIPT or -f SCRIPTFILE, once");
        (Opt == 'k' ? Line->Keys : Line->KeysFile) = optarg;
        break;
      case ':': {
        const char* arg = argv[optind - 1];
        if (arg[0] == '-' && arg[1] == '-') return Bad(P, std::string("option '") + arg + "' requires an argument");
        return Bad(P, std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'");
      }
      default: {
        const char* arg = argv[optind - 1];
        if (std::strncmp(arg, "--", 2) != 0)
          return Bad(P, std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        if (arg[2] == '=' || arg[2] == '\0') return Bad(P, std::string("unrecognized option '") + arg + "'");
        if (LongOptionsBeginning(Longs, arg) > 1) return Bad(P, std::string("option '") + arg + "' is ambiguous");
        if (std::strchr(arg, '=') != nullptr && LongOptionsBeginning(Longs, arg) == 1)
          return Bad(P, std::string("option '") + arg + "' takes no argument");
        return Bad(P, std::string("unrecognized option '") + arg + "'");
      }
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (Line->Design) return Bad(P, std::string("extra operand '") + argv[i] + "'");
    Line->Design = argv[i];
  }
  if ((Line->Output || Line->Quiet) && !Line->Generate)
    return Bad(P, std::string(Line->Output ? "--output (-C)" : "--quiet (-q)") + " is for --generate");
  if (Line->Output && Line->Output->empty()) return Bad(P, "--output: a folder name cannot be empty");
  if (Line->Generate) {
    if (Line->Generate->empty()) return Bad(P, "--generate: a design file name cannot be empty");
    if (Line->Design) return Bad(P, "--generate takes one design: extra operand '" + *Line->Design + "'");
    if (Line->Keys || Line->KeysFile) return Bad(P, "--generate runs no key script: leave out -k and -f");
    return std::nullopt;
  }
  if (Line->Design && Line->Design->empty()) return Bad(P, "a design file name cannot be empty");
  if (P.Runner && !Line->Keys && !Line->KeysFile) return Bad(P, "a key script is needed: -k SCRIPT or -f SCRIPTFILE");
  if (Line->KeysFile && Line->KeysFile->empty()) return Bad(P, "-f: a script file name cannot be empty");
  return std::nullopt;
}

int FinishOutput(const char* Prog, int Status) {
  errno = 0;
  const bool Flushed = std::fflush(stdout) == 0;
  if (Flushed && !std::ferror(stdout)) return Status;
  const int err = errno;
  std::fprintf(stderr, "%s: standard output could not be written%s%s\n", Prog, err ? ": " : "",
               err ? PlainError(err).c_str() : "");
  return Status == kExitOk ? kExitNotWritten : Status;
}

void UseInstalledDataFolder() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  const std::string bin = Folder(exe);
  const std::string prefix = Folder(bin);
  const std::string share = (prefix == "/" ? "" : prefix) + "/share/torvane";
  if (BaseName(bin) == "bin" && IsDir(share) && !Exists(bin + "/CMakeCache.txt") &&
      !Exists(prefix + "/CMakeCache.txt"))
    SetDataFallbackDir(share);
}

int GenerateFromDesignFile(const char* Prog, const std::string& Given, const std::optional<std::string>& Output,
                           bool Quiet) {
  std::string Path = Given;
  if (Output) {
    // The design as named from here; the templates of this folder, when it has them, before any other.
    const std::string Here = CurrentFolder();
    if (Path[0] != '/') Path = Here + "/" + Path;
    if (!FindDataFile(GenerationTemplates()[0].c_str()).empty()) SetDataFallbackDir(Here);
    if (!IsDir(*Output)) {
      std::fprintf(stderr, "%s: %s: no such folder to write into\n", Prog, Output->c_str());
      return kExitRefused;
    }
    if (chdir(Output->c_str()) != 0) {
      std::fprintf(stderr, "%s: %s: cannot be written into: %s\n", Prog, Output->c_str(), PlainError(errno).c_str());
      return kExitRefused;
    }
  }
  // The files written and the design written back share their folder's sync, when this ends.
  const FolderSyncs Syncs;
  Design d;
  bool found = false;
  if (!Hold(Prog, Path, kFolderWaitMs) || !Load(Prog, Path, &d, &found)) return kExitRefused;
  if (!found) {
    std::fprintf(stderr, "%s: %s: no such design file\n", Prog, Path.c_str());
    return kExitRefused;
  }
  if (d.PasFName[0] == '\0') {
    std::fprintf(stderr, "%s: %s: PasFName: empty; the design names no source file\n", Prog, Path.c_str());
    return kExitRefused;
  }
  PutDesign(d);
  DesignFileInUse = true;
  MergeBaseFolder = FolderFromDesign(Path);
  const std::string Same = OutputThatIs(Path);
  if (!Same.empty()) {
    std::fprintf(stderr,
                 "%s: %s: the design file is also %s, a file that generation writes (names are matched without "
                 "regard to letter case), so generating would replace the design: give the design file another "
                 "name\n",
                 Prog, Path.c_str(), Same.c_str());
    return kExitRefused;
  }
  if (const std::string Guarded = GuardedFileAt(Path); !Guarded.empty()) {
    std::fprintf(stderr,
                 "%s: %s: the design file is also %s (names are matched without regard to letter case): give the "
                 "design file another name\n",
                 Prog, Path.c_str(), Guarded.c_str());
    return kExitRefused;
  }
  const std::string Missing = TemplatesMissing();
  if (!Missing.empty()) {
    std::fprintf(stderr, "%s: %s: not written: %s\n", Prog, PasFName, Missing.c_str());
    return kExitNotWritten;
  }
  KeepFromGeneration(Path);
  const bool Generated = GenerateSourceFiles();
  RemoveIntermediateFiles();
  if (!Generated) {
    for (const FileOutcome& f : LastOutcomes())
      if (f.What == Outcome::kMarkersLeft) {
        std::fprintf(stderr, "%s: %s\n", Prog, OutcomeLine(f).c_str());
        return kExitRefused;
      }
    ReportGeneration(Prog);
    return kExitNotWritten;
  }
  // Each file by the name it was written under, with what became of the user's changes to it.
  int status = kExitOk;
  for (const FileOutcome& f : LastOutcomes())
    if (!f.Kept.empty()) status = kExitYoursKeptAside;
  for (const FileOutcome& f : LastOutcomes()) {
    const std::string line = OutcomeLine(f);
    if (!Quiet || status != kExitOk) std::printf("%s\n", line.empty() ? f.Name.c_str() : line.c_str());
  }
  // The design keeps what was written, as the base of the next merge.
  if (MergeBases != d.MergeBases) {
    std::string error;
    if (!WriteBack(Path, &error)) {
      std::fprintf(stderr, "%s: the design could not be written to %s: %s\n", Prog, Path.c_str(), error.c_str());
      return kExitDesignUnsaved;
    }
  }
  return status;
}

bool ReportGeneration(const char* Prog) {
  const GenerationFailure& f = LastGenerationFailure();
  if (f.File.empty() && f.Why.empty()) return false;
  std::fprintf(stderr, "%s: %s: the source could not be written: %s %s\n", Prog, PasFName, f.File.c_str(), f.Why.c_str());
  return true;
}

bool OpenDesign(const char* Prog, const std::string& Path, std::optional<Design>* Start) {
  Design d;
  bool found = false;
  if (!Hold(Prog, Path, 0) || !Load(Prog, Path, &d, &found)) return false;
  std::string why;
  if (!MayReplace(Path, &why)) {
    std::fprintf(stderr, "%s: %s: the design could not be written back at the end: %s\n", Prog, Path.c_str(),
                 why.c_str());
    return false;
  }
  if (found)
    *Start = d;
  else
    Start->reset();
  DesignFileInUse = true;
  MergeBaseFolder = FolderFromDesign(Path);
  KeepFromGeneration(Path);
  return true;
}

Design RunDesign(const std::optional<Design>& Start) {
  if (ModelReady()) return TakeDesign();
  return Start ? *Start : DefaultDesign();
}

bool DumpRunDesign(const std::string& Path, const std::optional<Design>& Start, std::string* Why) {
  const std::string Text = DesignToJson(RunDesign(Start));
  if (!WriteFileReplacing(Path, Text, Why)) return false;
  NoteDesignWritten(Path, Text);
  return true;
}

int KeepDesign(const char* Prog, const std::string& Path, const std::optional<Design>& Start) {
  PutDesign(RunDesign(Start));
  // An empty name at the file-name dialog writes no source, and a name with a folder in it none
  // either (nor would the design open again): the design keeps the name it had.
  if (PasFName[0] == '\0' || std::strchr(PasFName, '/') != nullptr) {
    if (Start)
      std::memcpy(PasFName, Start->PasFName, sizeof PasFName);
    else
      PasFName[0] = '\0';
  }
  std::string error;
  if (WriteBack(Path, &error)) return kExitOk;
  std::fprintf(stderr, "%s: the design could not be written to %s: %s\n", Prog, Path.c_str(), error.c_str());
  return kExitDesignUnsaved;
}

void PrintOutcomes() {
  for (const FileOutcome& f : LastOutcomes()) {
    const std::string line = OutcomeLine(f);
    if (!line.empty()) std::printf("%s\n", line.c_str());
  }
}

int OutcomeStatus() {
  int status = kExitOk;
  for (const FileOutcome& f : LastOutcomes()) {
    if (f.What == Outcome::kMarkersLeft) return kExitRefused;
    if (!f.Kept.empty()) status = kExitYoursKeptAside;
  }
  return status;
}
