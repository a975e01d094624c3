// What the process does before Qt starts, so that the menu comes up sooner
// and the program stays small.
#pragma once

namespace startup {

// Two malloc arenas for the program and Qt's helper threads, and the font
// configuration read on another processor while Qt starts.
void PrepareProcess();

}  // namespace startup
