// The screen as a PNG file in the EGA palette, both ways.
#pragma once
#include <string>
#include "gui/framebuffer.h"

// The 640 x 480 screen as the bytes of an indexed PNG. False on any failure.
bool EncodePng(const Framebuffer& fb, std::string* out);
// Writes it to path, replacing any older file whole. False on any failure, with *error saying why.
bool WritePng(const Framebuffer& fb, const std::string& path, std::string* error = nullptr);

// Reads a 640 x 480 PNG whose colours are all EGA palette colours into px. False when the file is
// missing, of another size, or holds another colour.
bool ReadPng(const std::string& path, Framebuffer* fb);
