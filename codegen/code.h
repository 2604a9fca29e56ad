// Unit CODE: the three template generators, source binding and the generation driver.
#pragma once
#include <string>
#include <vector>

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
// The file that the source goes to: an existing file of PasFName's name in any letter case, else
// PasFName; empty when the name is empty or not of a file in the current folder (a name with a '/'
// is noted as the generation's failure).
std::string SourceFileName();
// The three intermediate files joined, as CodeBinding writes them, into *Source; false when one could not
// be read or there is none at all (noted as the generation's failure).
bool JoinParts(std::string* Source);
// The file that the unit goes to (the unit the templates ask for with code 'u' of the extension): an
// existing file of its name in any letter case, else its name, in the current folder.
std::string UnitFileName();
// The unit's text, from its data file found as the templates are, into *Text; false (noted as the
// generation's failure) when the data file is found nowhere or cannot be read.
bool ReadUnit(std::string* Text);
// Writes the unit beside the source: its text replaces UnitFileName(). False, noted as the generation's
// failure, when it cannot be read or written.
bool UnitBinding();
// Runs the three generators and the binding (the unit first, when the templates ask for it) under a lock
// on the current folder, so that two runs in one folder never mix their files; draws nothing. True only
// when the file named by PasFName (and the unit, when asked for) was written; false for an empty name.
// While a design file is in use, the user's changes are merged in (codegen/regenerate.h says how, and
// what became of each file).
bool GenerateSourceFiles();
// Removes the intermediate files that the last generation wrote (--generate, once it has ended; the
// window leaves them); nothing when its generators never ran.
void RemoveIntermediateFiles();
// The longest GenerateSourceFiles waits for another generation in the same folder, in milliseconds.
void SetGenerationLockWait(int Ms);

// The files a generation writes in the current folder, by the names it gives them: the source named
// by PasFName, the unit (written only when the templates ask for it), then the intermediate files.
// (While a design file is in use, a user's file kept aside as NAME.mine is written too, under a name
// that nothing stands at; codegen/regenerate.h.)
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
// The files that the last GenerateSourceFiles wrote, as named on disk (PasFName, or the existing file of
// that name in another letter case, which it replaced; the unit likewise): the source, then the unit when
// the templates asked for one. The unit is written first, so after a failure it may be alone here.
std::vector<std::string> WrittenSourceFiles();
// Generates the source (or refuses an empty name) and shows the result panel for 1.5 seconds; while a
// design file is in use, a panel under it then says what became of the user's changes.
void GenerateCode();
