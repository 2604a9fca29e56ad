// Unit main: the program driver, shared by the window and the headless front ends.
#pragma once

// The maker's addresses in the footer.
extern const char kMakerWeb[];
extern const char kMakerMail[];

// Runs the whole program on the current backend: start-up, check, frame, phases, generation, close.
void TorvaneMain();
