// The file calls of the program's code as the tests see them: write, fsync (and fdatasync) and rename
// are wrapped at link time (the test binary is linked with -Wl,--wrap), so that a test can record
// which were made, in which order, on which files, and make the calls on one file fail. Otherwise the
// calls go straight through.
#pragma once
#include <string>
#include <vector>

struct FileCall {
  std::string call;  // "write", "fsync" or "rename"
  std::string path;  // the file or folder it was made on (for rename: the old name, as given)
  std::string to;    // rename: the new name, as given
};

void StartRecordingFileCalls();
// The calls made since the start, in order; recording ends.
std::vector<FileCall> StopRecordingFileCalls();

// From now on, every call `call` ("write", "fsync", which takes fdatasync too, or "rename", which takes
// renameat and renameat2 too) on the file
// named `name` (in any folder, or a temporary that the program writes it under; for rename, either
// name) fails with `err`, as a failing disk or a full one would, until StopFailingFileCalls. The
// number of calls failed so far is returned by StopFailingFileCalls.
void FailFileCalls(const std::string& call, const std::string& name, int err);
int StopFailingFileCalls();
