// Unit CODE: the three template generators, source binding and the generation driver.
#pragma once
#include <string>

// Each generator turns its template into its intermediate file. A missing template does nothing and
// counts as success; false only when the intermediate file could not be created or written.
bool DeclareGenerator();
bool ModuleGenerator();
bool MenuGenerator();
// The same generators as functions of a template's text and the design model: the intermediate
// file's text, byte for byte what the generator writes from a template file of that text.
std::string DeclareText(const std::string& Template);
std::string ModuleText(const std::string& Template);
std::string MenusText(const std::string& Template);
// Joins the three intermediate files into the file named by PasFName; false when it cannot be written
// or there is no intermediate file at all to join, in which case an existing file of that name is left
// as it was.
bool CodeBinding();
// Runs the three generators and the binding under a lock on the current folder, so that two runs in
// one folder never mix their files; draws nothing. True only when the file named by PasFName was
// written; false for an empty name.
bool GenerateSourceFiles();
// Generates the source (or refuses an empty name) and shows the result panel for 1.5 seconds.
void GenerateCode();
