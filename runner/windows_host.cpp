#include "windows_host.h"

#if defined(_WIN32) && !defined(Q_OS_WIN)
#define Q_OS_WIN
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <windows.h>

#include <cstdio>
#endif

namespace kontorello::runner {

#ifdef Q_OS_WIN

namespace {
constexpr DWORD dwmDunklerModus = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr wchar_t themaSchluessel[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t themaWert[] = L"AppsUseLightTheme";
} // namespace

void konsoleAnhaengen() {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
        if (::AllocConsole()) {
            FILE *unbenutzt = nullptr;
            freopen_s(&unbenutzt, "CONOUT$", "w", stdout);
            freopen_s(&unbenutzt, "CONOUT$", "w", stderr);
        }
    }
}

bool comStarten() {
    return SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void comBeenden() {
    ::CoUninitialize();
}

std::vector<std::string> befehlszeilenArgumente() {
    int anzahl = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &anzahl);
    if (argv == nullptr)
        return {};
    std::vector<std::u16string> alle;
    for (int i = 0; i < anzahl; ++i)
        alle.emplace_back(reinterpret_cast<const char16_t *>(argv[i]));
    ::LocalFree(argv);
    return argumenteNachProgramm(alle);
}

Rechteck startRechteckPhysisch() {
    const POINT ursprung{startRechteckLogisch.x, startRechteckLogisch.y};
    HMONITOR monitor = ::MonitorFromPoint(ursprung, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        dpiX = 96;
    return skaliereRechteck(startRechteckLogisch, dpiX);
}

void fensterPlatzieren(void *fenster) {
    const Rechteck r = startRechteckPhysisch();
    ::SetWindowPos(static_cast<HWND>(fenster), nullptr, r.x, r.y, r.breite, r.hoehe,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void titelleisteAnwenden(void *fenster) {
    DWORD hell = 1;
    DWORD groesse = sizeof(hell);
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, themaSchluessel, themaWert,
                                          RRF_RT_REG_DWORD, nullptr, &hell, &groesse);
    if (status != ERROR_SUCCESS)
        return;
    const BOOL dunkel = hell == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(static_cast<HWND>(fenster), dwmDunklerModus, &dunkel, sizeof(dunkel));
}

bool istFarbwechselNachricht(unsigned nachricht, const void *parameter) {
    if (nachricht == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // The light/dark switch arrives as a setting change named "ImmersiveColorSet".
    return nachricht == WM_SETTINGCHANGE && parameter != nullptr &&
           ::lstrcmpW(static_cast<const wchar_t *>(parameter), L"ImmersiveColorSet") == 0;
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
