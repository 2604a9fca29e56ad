// Unit CODE: the three template generators, source binding and the generation driver.
#pragma once
#include <string>
#include <vector>

// Each generator turns its template into its intermediate file. A missing template does nothing and
// counts as success; false only when the intermediate file could not be created or written.
bool DeclareGenerator();
bool ModuleGenerator();
bool MenuGenerator();
// Joins the three intermediate files into the file named by PasFName; false when it cannot be written
// or there is no intermediate file at all to join, in which case an existing file of that name is left
// as it was.
bool CodeBinding();
// Writes the unit that the templates asked for (code 'u' of the extension) beside the source: the text of
// its data file, found as the templates are, replaces the unit's file in the current folder. False when
// the data file is found nowhere or the unit cannot be written; *Written gets the name on disk.
bool UnitBinding(std::string* Written);
// Runs the three generators and the binding (the unit first, when the templates ask for it) under a lock
// on the current folder, so that two runs in one folder never mix their files; draws nothing. True only
// when the file named by PasFName was written; false for an empty name.
bool GenerateSourceFiles();
// The files that the last GenerateSourceFiles wrote, as named on disk: the source, then the unit when its
// templates asked for one. Empty when it wrote no source.
const std::vector<std::string>& WrittenSourceFiles();
// Whether the templates of the last GenerateSourceFiles asked for the unit and its data file was found
// nowhere.
bool UnitDataMissing();
// The longest GenerateSourceFiles waits for another generation in the same folder, in milliseconds.
void SetGenerationLockWait(int Ms);
// Generates the source (or refuses an empty name) and shows the result panel for 1.5 seconds.
void GenerateCode();
