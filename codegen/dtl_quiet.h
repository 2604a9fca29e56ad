// dtl (the diff of the three-way merge) without <iostream>: its header includes it only for printing
// helpers that the merge never calls, and with libstdc++ every file that includes <iostream> makes
// the program build the standard streams and the classic locale as it starts (0.6 MB and most of a
// millisecond, also for --version and --generate). The streams it names are declared as <iostream>
// declares them, and defined, as always, in the library.
#pragma once
#include <cstddef>  // the library's own macros, __GLIBCXX__ among them
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#include <istream>
#include <ostream>
#define _GLIBCXX_IOSTREAM 1
namespace std {
extern istream cin;
extern ostream cout;
extern ostream cerr;
extern ostream clog;
}  // namespace std
#endif
#include <dtl/dtl.hpp>
