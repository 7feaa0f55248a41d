#pragma once

#include <QString>
#include <functional>

namespace kontorello::plattform {

// Hands a file the program has just written over to the desktop: open it with its program or
// show it in the file manager. Both report success; a caller offers the share dialog on false.
// The two operations are replaceable values so that tests and other desktops can swap them.
struct Dateioeffner {
    std::function<bool(const QString &pfad)> oeffneDatei;
    std::function<bool(const QString &pfad)> zeigeImFinder;

    // Explorer on Windows; the desktop's own opener elsewhere.
    static Dateioeffner standard();
};

// The single argument for the Windows file manager that shows `pfad`: "/select,<pfad>" when
// the path has no blank, else the containing folder (a drive root keeps its backslash).
QString windowsZeigeArgument(const QString &pfad);

// Runs `programm` with one argument and waits. False when it cannot start or (outside
// Windows) ends with an error code, as xdg-open does when no program handles the file.
bool starteMitArgument(const QString &programm, const QString &argument);

} // namespace kontorello::plattform
