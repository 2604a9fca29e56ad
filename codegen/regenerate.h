// Writing the generated files while a design file is in use: the user's own changes merged in.
#pragma once
#include <string>
#include <vector>

// One file that a generation writes, with the bytes made for it from the design.
struct GeneratedFile {
  std::string Name;  // in the current folder
  std::string Bytes;
};

// What became of one of them.
enum class Outcome {
  kWritten,      // written as made: no file was there, or one as Torvane last wrote it, or the same
  kMerged,       // the user's changes merged in, without a conflict
  kConflicts,    // merged, with conflict markers where both sides changed the same lines
  kSetAside,     // the file there was not Torvane's (no base for it): the new one written in its place
  kBaseEdited,   // its base in the design was edited since it was written, so it was not used: as kSetAside
  kChanged,      // without a design file: the file there was not as Torvane last wrote it: as kSetAside
  kOlderUnit,    // the unit there is one that Torvane wrote (another version, or for another design) and
                 // that was changed since: as kSetAside
  kMarkersLeft,  // the file there still holds conflict markers: nothing at all was written
  kNotWritten,   // it could not be written, or the user's file could not be kept aside first
};

struct FileOutcome {
  std::string Name;
  Outcome What = Outcome::kWritten;
  int Conflicts = 0;
  std::string Kept;  // for kConflicts and kSetAside: the user's file as it was, under this new name
  std::string From;  // a program renamed in the design: the old name's file whose changes went in; for
                     // kOlderUnit, the version of Torvane that wrote the unit, when the design knows it
};

// Writes every file: where the user changed a file since its merge base (MergeBases), the changes are
// merged into the new bytes; before a merge with conflicts, and before a file without a base is
// replaced, the user's file is kept as NAME.mine (NAME.mine2, ... when that is taken). When any file
// still holds conflict markers, or cannot be replaced at all (a link, say), nothing is written; every
// copy is kept before any file is replaced. Files are listed as their user meets them, each before the
// files it uses (the source, then its unit), and written the other way round, none after one that
// could not be: a new file never stands beside an older one it uses. Afterwards the bases are the
// bytes made for the files written without a conflict; after a conflict the old base stays, with the
// bytes made kept as pending. A source with no file and no base of its own, where a source of another
// name was written in the folder (the program renamed), takes in the changes made to that one, which
// stays as it is. True when every file was written.
bool WriteMerging(const std::vector<GeneratedFile>& Files);

// Without a design file, from templates that ask for the unit: every file is written as made, but one
// that is not as Torvane last wrote it in the folder (by the stamp there, written_stamp.h) is kept as
// NAME.mine first, and said. The stamp then holds the files written.
bool WriteGuarded(const std::vector<GeneratedFile>& Files);

// The outcomes of the last generation that merged or guarded the files; empty otherwise.
const std::vector<FileOutcome>& LastOutcomes();
void ClearOutcomes();

// What happened to a file, for people, in a line or two ("STUDENT.Pas: merged with your changes");
// nothing for a file written as made or not written (the result panel and its messages say that).
std::vector<std::string> OutcomeLines(const FileOutcome& File);

// Under the result panel, a panel of its own in the same style that says what became of the user's
// files, held for three seconds; nothing when there is nothing to say.
void ShowOutcomes();
