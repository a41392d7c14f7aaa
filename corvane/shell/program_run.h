#pragma once
// The program's life after its application object exists: picks the program folder, runs the
// start-up (update check, database file), opens the sign-in window, which opens the frame, and
// runs the event loop until the last window closes. Shared by every executable that is the
// program (the shipped one and the one the keyboard roads drive).
class QApplication;

namespace corvane {

int runProgram(QApplication &app);

} // namespace corvane
