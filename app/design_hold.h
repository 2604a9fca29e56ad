// One run at a time for a design file, from its reading to its writing back; a design that changed on
// disk meanwhile is never replaced; and the folder that a design's bases belong to.
#pragma once
#include <string>

// Takes hold of the design at Path for the rest of the run (a lock on the file while it exists; an
// earlier hold of this process goes first), waiting up to WaitMs for another run that holds it, and
// notes its bytes (or that there is none) for DesignChangedOnDisk. False with *Why when another run
// kept it.
bool HoldDesign(const std::string& Path, int WaitMs, std::string* Why);

// True when the file at Path no longer has the bytes noted when it was held or last written (another
// run, or an editor, changed it).
bool DesignChangedOnDisk(const std::string& Path);

// Notes Bytes as the design, just written by this run to Path: when Path is the design held (the
// runner's dump may name it), they are what is on disk now.
void NoteDesignWritten(const std::string& Path, const std::string& Bytes);

// Keeps Bytes beside the design at Path under the first free name of PATH.ours, PATH.ours2, ...; the
// name, or empty with *Why.
std::string KeepBesideDesign(const std::string& Path, const std::string& Bytes, std::string* Why);

// The current folder as seen from the folder of the design at Path: "." when they are one, else a
// relative path ("../other", "sub"); "." when either cannot be resolved.
std::string FolderFromDesign(const std::string& Path);
