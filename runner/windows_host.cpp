/*
 * Maps the host's platform-neutral calls onto the win32 steps on Windows, casting the opaque
 * pointers to HWND and LPARAM. On other platforms each function does nothing and returns a neutral
 * value: true for COM, no arguments, the unscaled logical rectangle and false for colour messages.
 */
#include "windows_host.h"

#if defined(_WIN32) && !defined(Q_OS_WIN)
#define Q_OS_WIN
#endif

#ifdef Q_OS_WIN
#include "win32_schritte.h"

#include <objbase.h>
#endif

namespace kontorello::runner {

#ifdef Q_OS_WIN

void konsoleAnhaengen() {
    // The kind of console obtained is discarded here.
    win32::konsoleAnhaengen();
}

bool comStarten() {
    // Any success code counts as started, including S_FALSE for a thread that already has COM in
    // this apartment.
    return SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void comBeenden() {
    ::CoUninitialize();
}

std::vector<std::string> befehlszeilenArgumente() {
    return win32::argumente(::GetCommandLineW());
}

Rechteck startRechteckPhysisch() {
    return win32::startRechteck();
}

void fensterPlatzieren(void *fenster) {
    // The rectangle is recomputed on each call from the monitor nearest the logical origin, not
    // from the window's current monitor.
    const Rechteck r = win32::startRechteck();
    ::SetWindowPos(static_cast<HWND>(fenster), nullptr, r.x, r.y, r.breite, r.hoehe,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void titelleisteAnwenden(void *fenster) {
    win32::titelleisteAnwenden(static_cast<HWND>(fenster));
}

bool istFarbwechselNachricht(unsigned nachricht, const void *parameter) {
    return win32::istFarbwechselNachricht(nachricht, reinterpret_cast<LPARAM>(parameter));
}

#else

void konsoleAnhaengen() {}
bool comStarten() {
    return true;
}
void comBeenden() {}
std::vector<std::string> befehlszeilenArgumente() {
    return {};
}
Rechteck startRechteckPhysisch() {
    return startRechteckLogisch;
}
void fensterPlatzieren(void *) {}
void titelleisteAnwenden(void *) {}
bool istFarbwechselNachricht(unsigned, const void *) {
    return false;
}

#endif

} // namespace kontorello::runner
