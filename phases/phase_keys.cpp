// The key loop shared by the module selection and the main menu design.
#include "phases/phase_keys.h"

#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"

int PhaseKeys(const std::function<void()>& Wait, const std::function<void(int Scan)>& Move,
              const std::function<void()>& Choose) {
  for (;;) {
    Wait();
    const int Key = getch();
    if (Key == kKeyEsc) break;
    if (Key == kKeyExtended) {
      const int Scan = getch();
      if (Scan == kScanAltN) {
        ClrbyLine();
        return 1;
      }
      Move(Scan);
    } else if (Key == kKeyEnter || Key == kKeySpace) {
      Choose();
    }
  }
  ClrbyLine();
  return 0;
}
