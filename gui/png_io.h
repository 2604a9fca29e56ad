// The screen as a PNG file in the EGA palette, both ways.
#pragma once
#include <string>
#include "gui/framebuffer.h"

// Writes the 640 x 480 screen as an indexed PNG. False on any failure.
bool WritePng(const Framebuffer& fb, const std::string& path);

// Reads a 640 x 480 PNG whose colours are all EGA palette colours into px. False when the file is
// missing, of another size, or holds another colour.
bool ReadPng(const std::string& path, Framebuffer* fb);
