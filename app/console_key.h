// One key press on the text console, for the graphics failure path of the entry points.
#pragma once

// Waits for one key on standard input, raw and without echo; the end of input counts as a key.
void WaitConsoleKey();
