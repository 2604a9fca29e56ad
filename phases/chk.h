// Unit CHK: the start-up panel that tells which data files are present.
#pragma once

// 0 when the current folder, or else the data fallback folder, holds an ordinary file of that name (any
// letter case); else non-zero.
int NotFound(const char* FileName);
void ChkFiles();
