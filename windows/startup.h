// What the process does before Qt starts, so that the menu comes up sooner
// and the program stays small.
#pragma once

namespace startup {

// One malloc arena for the program and Qt's helper threads, and the font
// configuration read on a processor that would otherwise be idle.
void PrepareProcess();

}  // namespace startup
