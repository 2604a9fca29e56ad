// Plain words for mistaken design files: the closest member to a misspelt one, a file in the wrong
// encoding, the rules of the source's name.
#pragma once
#include <initializer_list>
#include <string>

// The one of Members closest to Given (a letter or two apart, the same in another letter case, or
// another word for it, as "Comment" for Note); empty when none is.
std::string ClosestMember(const std::string& Given, std::initializer_list<const char*> Members);

// The message for a text that is UTF-16 rather than UTF-8 (a byte-order mark, or zero bytes between
// the characters); empty when it is not.
std::string Utf16Notice(const std::string& Text);

// Why Name cannot be the source's name (PasFName), in words that follow the name in a message;
// empty when it can (the empty name included).
std::string SourceNameRule(const std::string& Name);

// What to add to a rule about a text that begins or ends with a blank; empty when it does not.
std::string BlankHint(const std::string& Text);
