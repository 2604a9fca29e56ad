// The key loop shared by the module selection and the main menu design.
#pragma once
#include <functional>

// Repeats until the phase ends: Wait (which blinks its marker until a key waits), then one key. Esc
// ends the phase with 0 and Alt+N with 1, both after wiping the work area; Enter and Space call Choose;
// any other extended key calls Move with its scan code; other bytes are ignored.
int PhaseKeys(const std::function<void()>& Wait, const std::function<void(int Scan)>& Move,
              const std::function<void()>& Choose);
