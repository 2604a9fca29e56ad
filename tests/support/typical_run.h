// The keys of the typical run, read from tests/typical_run.keys: one line per screen, as a user types them.
#pragma once
#include <string>
#include <vector>

// The lines: start-up check, record elements, data structure, modules, main menu, summary and file name.
enum TypicalStep { kTypCheck, kTypRecord, kTypStructure, kTypModules, kTypMenu, kTypSummary, kTypSteps };
const std::vector<std::string>& TypicalRun();
// The keys of the steps before `step`, joined.
std::string TypicalRunUpTo(TypicalStep step);

// A key script of the typical run's tokens as xdotool keysyms, for the window programs.
std::vector<std::string> Keysyms(const std::string& script);
