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
// The file that the source goes to: an existing file of PasFName's name in any letter case, else
// PasFName; empty when the name is empty or not of a file in the current folder (a name with a '/'
// is noted as the generation's failure).
std::string SourceFileName();
// The three intermediate files joined, as CodeBinding writes them, into *Source; false when one could not
// be read or there is none at all (noted as the generation's failure).
bool JoinParts(std::string* Source);
// Runs the three generators and the binding under a lock on the current folder, so that two runs in
// one folder never mix their files; draws nothing. True only when the file named by PasFName was
// written; false for an empty name. While a design file is in use, the user's changes are merged in
// (codegen/regenerate.h says how, and what became of each file).
bool GenerateSourceFiles();
// The longest GenerateSourceFiles waits for another generation in the same folder, in milliseconds.
void SetGenerationLockWait(int Ms);

// The files a generation writes in the current folder, by the names it gives them: the source named
// by PasFName, then the intermediate files. (While a design file is in use, a user's file kept aside
// as NAME.mine is written too, under a name that nothing stands at; codegen/regenerate.h.)
std::vector<std::string> GenerationOutputs();
// The templates a generation reads, in the order the generators run.
std::vector<std::string> GenerationTemplates();
// The output of a generation (one of GenerationOutputs, as the file it would replace) that is the file
// at Path; empty when there is none.
std::string OutputThatIs(const std::string& Path);
// A file that generation must never replace, such as the run's design file: a generation one of
// whose outputs is that file fails before anything is written, and a user's file is never kept aside
// under its name. Empty for none.
void KeepFromGeneration(const std::string& Path);
// Whether Path is the file given to KeepFromGeneration (SameFile's rule).
bool IsKeptFromGeneration(const std::string& Path);

// Why the last GenerateSourceFiles failed, in words for its user: the file (or folder) and what went
// wrong with it. Both empty after a success.
struct GenerationFailure {
  std::string File, Why;
};
const GenerationFailure& LastGenerationFailure();
// The source file that the last successful generation wrote: PasFName, or the existing file of that
// name in another letter case, which it replaced. Empty when the last generation failed.
const std::string& LastSourceWritten();
// Generates the source (or refuses an empty name) and shows the result panel for 1.5 seconds; while a
// design file is in use, a panel under it then says what became of the user's changes.
void GenerateCode();
