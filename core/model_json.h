// The design model as one value, and its JSON form (the runner's dumps and the design files).
#pragma once
#include <cstdint>
#include <string>

#include "core/merge_base.h"
#include "core/struc.h"

// The format marker that opens every design written; a file without it is not a design.
extern const char kDesignFormat[];
// The older formats, still read: the second, whose texts are bytes (\u00XX is byte 0xXX) and whose
// bases are each one string, with no folder nor digest; the first, the same without the merge bases
// (Written).
extern const char kDesignFormat2[];
extern const char kDesignFormat1[];

// A note that the design's author keeps with it (a teacher's word on the exercise): any text,
// carried through every reading and writing of the design and used by nothing else.
extern std::string DesignNote;

// Everything the user decides, as one copyable value of the model's globals; each member takes its
// global's type, so that the two cannot drift apart.
struct Design {
  decltype(::EleLst) EleLst;
  decltype(::LstInd) LstInd;
  decltype(::DBKey) DBKey;
  decltype(::DStrucItem) DStrucItem;
  decltype(::Opt) Opt;
  decltype(::ScrItem) ScrItem;
  decltype(::PasFName) PasFName;
  decltype(::MergeBases) MergeBases;
  decltype(::DesignNote) Note;
};

Design TakeDesign();
void PutDesign(const Design& d);

// One JSON object laid out one member per line; texts as the Unicode letters that their code page 437
// bytes show, control bytes escaped; the merge bases last, as "Written": [{"Folder": ..., "Name": ...,
// "Digest": ..., "Lines": [...]}, ...], each line a string, byte for byte, bytes of 0x80 and above as
// \u00XX (a file's bytes, not letters); "Shipped": VERSION instead of the lines for the unit a version
// of Torvane ships; "Pending": [...] after a conflict.
std::string DesignToJson(const Design& d);
std::string ModelToJson();
// Writes ModelToJson() to path, replacing any older file whole; false with *error when it cannot.
bool DumpModel(const std::string& path, std::string* error = nullptr);
