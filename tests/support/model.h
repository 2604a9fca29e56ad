// Setting the design model from the tests: all zero as at load, and the pieces a design is made of.
#pragma once
#include <string>

// Every byte of the model zero, as when the program starts; no merge base and no design file in use.
void ClearModel();
// The design that the program starts with (InitDataStruc), as a design file's JSON text.
std::string DefaultJson();
// The typical run's design (tests/typical_run.keys: Age, an array of 50, STUDENT.Pas), as a design file's
// JSON text; the model is left holding it.
std::string TypicalDesign();
// Selects the modules whose letters are in `letters`, out of A(dd New) V(iew) M(odify) P(rint) D(elete)
// B (About), in module index order; the others are unselected. Flag 6 is left alone.
void SelectModules(const std::string& letters);
// Menu, text, border, border text and background colour, in this order.
void SetMenuColours(const int colours[5]);
// Empties the element list.
void ClearElements();
// Appends an element (the slot after the last one in use); maxLen 0 for "Auto".
void AddElement(const std::string& name, const std::string& type, const std::string& desc, int maxLen);
