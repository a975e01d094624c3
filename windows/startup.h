// What the process does before Qt starts, so that the menu comes up sooner
// and the program stays small, and the start of Qt itself, which says in a
// line of its own why it could not start.
#pragma once

#include <QApplication>

#include <memory>

namespace startup {

// Two malloc arenas for the program and Qt's helper threads, and the font
// configuration read on another processor while Qt starts.
void PrepareProcess();

// The application, or none when it could not show windows on this screen.
// Either way Qt's messages while it starts are held until that is known:
// when it cannot start, the standard error gets one line saying why instead,
// and the process ends with status 1. argc must outlive the application.
std::unique_ptr<QApplication> StartApplication(int& argc, char* argv[]);

}  // namespace startup
