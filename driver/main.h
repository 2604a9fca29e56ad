// Unit main: the program driver, shared by the window and the headless front ends.
#pragma once

// The maker's addresses in the footer.
extern const char kMakerWeb[];
extern const char kMakerMail[];

struct Design;

// Runs the whole program on the current backend: start-up, check, frame, phases, generation, close.
// The phases start from Start when one is given, else from the defaults. 0 at the end of the run,
// 1 when graphics could not start (the message is printed; the caller waits for the console key).
// FirstPhase (1 to 5) skips the phases before it, to take up a run left there; the check panel stays.
int TorvaneMain(const Design* Start = nullptr, int FirstPhase = 1);
// TorvaneMain for a front end whose backend may end the run at any key or wait (the window closed, the
// key script used up): graphics is then closed, *Ended set and 0 given; else TorvaneMain's status.
int RunTorvane(const Design* Start, bool* Ended);
// True once this run's TorvaneMain has put its starting design into the model: a run ended earlier
// (the window closed on the check panel) has not touched the model yet.
bool ModelReady();
// The phase under way, 1 to 5 in their order (the summary is 5, with the steps opened from it); 0
// before the first, 6 once the source is being written.
int CurrentPhase();
