// The file calls of the program's code as the tests see them: write, fsync and rename are wrapped at
// link time (the test binary is linked with -Wl,--wrap), so that a test can record which were made,
// in which order, on which files. Between the recordings the calls go straight through.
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
