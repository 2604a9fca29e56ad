// A path's folder and its last name, split at the last slash.
#pragma once

#include <string>

// The folder that holds path: "." for a bare name, "/" for a name at the root.
std::string Folder(const std::string& path);
// The name after the last slash: path itself for a bare name, empty for a path that ends in a slash.
std::string BaseName(const std::string& path);
