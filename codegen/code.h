// Unit CODE: the three template generators, source binding and the generation driver.
#pragma once
#include <string>

// Each generator turns its template into its intermediate file. A missing template does nothing and
// counts as success; false only when the intermediate file could not be created or written.
bool DeclareGenerator();
bool ModuleGenerator();
bool MenuGenerator();
// Joins the three intermediate files into the file named by PasFName; false when it cannot be written
// or there is no intermediate file at all to join, in which case an existing file of that name is left
// as it was.
bool CodeBinding();
// The file that the source goes to: an existing file of PasFName's name in any letter case, else
// PasFName; empty when the name is empty or not of a file in the current folder.
std::string SourceFileName();
// The three intermediate files joined, as CodeBinding writes them, into *Source; false when one could not
// be read or there is none at all.
bool JoinParts(std::string* Source);
// Runs the three generators and the binding under a lock on the current folder, so that two runs in
// one folder never mix their files; draws nothing. True only when the file named by PasFName was
// written; false for an empty name. While a design file is in use, the user's changes are merged in
// (codegen/regenerate.h says how, and what became of each file).
bool GenerateSourceFiles();
// The longest GenerateSourceFiles waits for another generation in the same folder, in milliseconds.
void SetGenerationLockWait(int Ms);
// Generates the source (or refuses an empty name) and shows the result panel for 1.5 seconds; while a
// design file is in use, a panel under it then says what became of the user's changes.
void GenerateCode();
