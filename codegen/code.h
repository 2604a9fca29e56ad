// Unit CODE: the three template generators, source binding and the generation driver.
#pragma once

// Each generator turns its template into its intermediate file. A missing template does nothing and
// counts as success; false only when the intermediate file could not be created or written.
bool DeclareGenerator();
bool ModuleGenerator();
bool MenuGenerator();
// Joins the three intermediate files into the file named by PasFName; false when it cannot be written,
// in which case an existing file of that name is left as it was.
bool CodeBinding();
// Runs the generators and the binding and shows the result panel for 1.5 seconds.
void GenerateCode();
