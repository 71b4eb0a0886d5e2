#pragma once

// While a command waits for EEP (for the dialog the user is to open there, for
// the bridge that reaches EEP under Wine), the program's windows go on
// painting, but a click, a key or the wheel in them does nothing: no other
// command may start in the middle of one, and no tab or value may change under
// it. Each call lets the events that are pending run once.
void keepPaintingWithoutInput();
