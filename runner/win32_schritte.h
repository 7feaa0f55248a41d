#pragma once

// The host's own Win32 steps: the command line, the console, the first window rectangle, the
// title-bar theme and the top-level window with its class. Free of Qt so that a plain Windows
// program can run them; the test program does so under Wine.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "fensterlogik.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kontorello::runner::win32 {

// UTF-16 to UTF-8 by the system; an invalid character (an unpaired surrogate) makes the result
// empty, so a garbled argument is never handed on.
std::string nachUtf8(std::wstring_view text);

// The command line split by the shell's rules, each argument as UTF-8, the program name dropped.
std::vector<std::string> argumente(const wchar_t *befehlszeile);

enum class Konsole { geerbt, neu, keine };

// Attaches to the console of the parent process; without one a console is opened only when a
// debugger is present, so a double-click never shows a console window.
Konsole konsoleAnhaengen();

// The DPI of the monitor nearest to the point (96 when it cannot be read).
unsigned dpiNahe(int x, int y);

// The first window rectangle in physical pixels for the monitor nearest to its origin.
Rechteck startRechteck();

enum class Titelleiste { hell, dunkel, unveraendert };

// Sets the dark title bar (DWM attribute 20) when the user's apps run dark (AppsUseLightTheme 0)
// and clears it when they run light; without a readable value the window is left as it is.
Titelleiste titelleisteAnwenden(HWND fenster);

// True for the messages after which the title-bar theme must be applied again.
bool istFarbwechselNachricht(UINT nachricht, LPARAM parameter);

// The class of the top-level windows: registered with the first live window, unregistered when
// the last one is gone.
class Fensterklasse {
public:
    static const wchar_t *name();
    // One more live window; registers the class for the first. False when registering fails.
    static bool anmelden(WNDPROC prozedur);
    // One live window fewer; unregisters the class after the last.
    static void abmelden();
    static int lebendeFenster();
};

// The top-level window: created hidden, holds one content window that fills its client area
// and takes the keyboard focus. Without content the creation fails and leaves no window behind.
class Hauptfenster {
public:
    // Makes the content window as a child of `eltern` with the client size in physical pixels;
    // nullptr when it cannot be made.
    using Inhalt = std::function<HWND(HWND eltern, int breite, int hoehe)>;

    explicit Hauptfenster(Inhalt inhalt);
    ~Hauptfenster();
    Hauptfenster(const Hauptfenster &) = delete;
    Hauptfenster &operator=(const Hauptfenster &) = delete;

    bool erzeugen(const wchar_t *titel, const Rechteck &physisch);
    void zerstoeren();
    void zeigen();
    void beendenBeimSchliessen(bool beenden) { beenden_ = beenden; }

    HWND handle() const { return fenster_; }
    HWND inhalt() const { return inhalt_; }

private:
    static LRESULT CALLBACK prozedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);
    LRESULT verarbeite(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);

    Inhalt macheInhalt_;
    HWND fenster_ = nullptr;
    HWND inhalt_ = nullptr;
    bool angemeldet_ = false;
    bool beenden_ = false;
};

// Creates the window at the first rectangle and runs the loop: 1 when the window or its content
// cannot be made, otherwise the loop's result.
int starte(Hauptfenster &fenster, const wchar_t *titel, const std::function<int()> &schleife);

// The standard loop until the quit message; returns 0.
int nachrichtenSchleife();

} // namespace kontorello::runner::win32
