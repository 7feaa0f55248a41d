/*
 * Implements the host's Win32 steps: converting and splitting the command line, attaching a
 * console, picking the DPI-scaled first rectangle, applying the title-bar theme and running the
 * top-level window. Fensterklasse keeps a file-wide count of live windows, so the class is
 * registered for the first Hauptfenster and unregistered after the last. Hauptfenster::erzeugen
 * registers the class, then creates the window hidden with `this` as the create parameter. The
 * static prozedur stores that pointer at WM_NCCREATE and forwards every later message to
 * verarbeite. starte joins creation to a caller-supplied loop, and closing posts the quit message
 * only after beendenBeimSchliessen(true).
 */
#include "win32_schritte.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <utility>

namespace kontorello::runner::win32 {

namespace {

constexpr DWORD dwmDunklerModus = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr wchar_t themaSchluessel[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t themaWert[] = L"AppsUseLightTheme";
constexpr WORD programmSymbol = 101;

// Count of live windows shared by all Fensterklasse calls; it never goes below zero because
// abmelden returns early at zero.
int lebende = 0;

} // namespace

std::string nachUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    const int laenge = static_cast<int>(text.size());
    // The first call passes a null buffer and only asks for the byte count; the second writes into
    // a string of exactly that size. Because the length is passed explicitly, no terminator is
    // counted and the result has no trailing NUL.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), laenge,
                                            nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string aus(static_cast<size_t>(bytes), '\0');
    // A short write is treated as a failure too, so a partial conversion is never returned.
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), laenge, aus.data(), bytes,
                              nullptr, nullptr) != bytes)
        return {};
    return aus;
}

std::vector<std::string> argumente(const wchar_t *befehlszeile) {
    int anzahl = 0;
    // Null when the system cannot split the line; anzahl is then not used and nothing needs
    // freeing.
    wchar_t **argv = ::CommandLineToArgvW(befehlszeile, &anzahl);
    if (argv == nullptr)
        return {};
    std::vector<std::string> aus;
    // Starts at 1 to drop argv[0]. An argument that fails conversion stays in the list as an empty
    // string, so the others keep their positions. The array is then released with LocalFree, as
    // CommandLineToArgvW requires.
    for (int i = 1; i < anzahl; ++i)
        aus.push_back(nachUtf8(argv[i]));
    ::LocalFree(argv);
    return aus;
}

Konsole konsoleAnhaengen() {
    if (::AttachConsole(ATTACH_PARENT_PROCESS))
        return Konsole::geerbt;
    // Short-circuit: without a debugger AllocConsole is not even tried, so a process with no
    // parent console stays without one.
    if (!::IsDebuggerPresent() || !::AllocConsole())
        return Konsole::keine;
    // Only a newly allocated console reaches this point, and stdout and stderr are reopened on
    // CONOUT$ so that C stream output appears in it.
    FILE *unbenutzt = nullptr;
    freopen_s(&unbenutzt, "CONOUT$", "w", stdout);
    freopen_s(&unbenutzt, "CONOUT$", "w", stderr);
    return Konsole::neu;
}

unsigned dpiNahe(int x, int y) {
    HMONITOR monitor = ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    // 96 is both the initial value and the fallback. Only the horizontal DPI is returned.
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (monitor == nullptr || FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return 96;
    return dpiX;
}

Rechteck startRechteck() {
    // The DPI is read at the logical origin, so the monitor nearest the top-left corner decides
    // the scale.
    return skaliereRechteck(startRechteckLogisch,
                            dpiNahe(startRechteckLogisch.x, startRechteckLogisch.y));
}

Titelleiste titelleisteAnwenden(HWND fenster) {
    DWORD hell = 1;
    // groesse must hold the buffer size in bytes on input; hell is used only after a successful
    // read.
    DWORD groesse = sizeof(hell);
    if (::RegGetValueW(HKEY_CURRENT_USER, themaSchluessel, themaWert, RRF_RT_REG_DWORD, nullptr,
                       &hell, &groesse) != ERROR_SUCCESS)
        return Titelleiste::unveraendert;
    // Only an explicit 0 selects dark, and any other stored value counts as light. The
    // DwmSetWindowAttribute result is ignored, so the returned state is the one requested.
    const BOOL dunkel = hell == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(fenster, dwmDunklerModus, &dunkel, sizeof(dunkel));
    return dunkel ? Titelleiste::dunkel : Titelleiste::hell;
}

// The lParam of WM_SETTINGCHANGE can be 0, so it is checked before it is read as a string.
bool istFarbwechselNachricht(UINT nachricht, LPARAM parameter) {
    if (nachricht == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // The light/dark switch arrives as a setting change named "ImmersiveColorSet".
    return nachricht == WM_SETTINGCHANGE && parameter != 0 &&
           ::lstrcmpW(reinterpret_cast<const wchar_t *>(parameter), L"ImmersiveColorSet") == 0;
}

const wchar_t *Fensterklasse::name() {
    return L"KontorelloFenster";
}

bool Fensterklasse::anmelden(WNDPROC prozedur) {
    // Only the first live window registers the class, and later calls just count. A failed
    // registration leaves the count unchanged.
    if (lebende == 0) {
        WNDCLASSEXW klasse{};
        klasse.cbSize = sizeof(klasse);
        // The whole client area is redrawn on every horizontal or vertical resize.
        klasse.style = CS_HREDRAW | CS_VREDRAW;
        klasse.lpfnWndProc = prozedur;
        klasse.hInstance = ::GetModuleHandleW(nullptr);
        klasse.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        // The icon is resource programmSymbol of the executable's own module.
        klasse.hIcon = ::LoadIconW(klasse.hInstance, MAKEINTRESOURCEW(programmSymbol));
        klasse.lpszClassName = name();
        // A class left registered by a failed unregister is still usable.
        if (::RegisterClassExW(&klasse) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    ++lebende;
    return true;
}

void Fensterklasse::abmelden() {
    if (lebende == 0)
        return;
    // The class is unregistered only when the count reaches zero; the result of UnregisterClassW
    // is not checked.
    if (--lebende == 0)
        ::UnregisterClassW(name(), ::GetModuleHandleW(nullptr));
}

int Fensterklasse::lebendeFenster() {
    return lebende;
}

Hauptfenster::Hauptfenster(Inhalt inhalt) : macheInhalt_(std::move(inhalt)) {}

Hauptfenster::~Hauptfenster() {
    // Going through zerstoeren releases both the window and the class reference together with the
    // object.
    zerstoeren();
}

bool Hauptfenster::erzeugen(const wchar_t *titel, const Rechteck &physisch) {
    // Any earlier window is torn down first, so a second erzeugen does not keep a second class
    // reference.
    zerstoeren();
    if (!Fensterklasse::anmelden(&Hauptfenster::prozedur))
        return false;
    // Set right after anmelden so that every failure path below returns the reference through
    // zerstoeren.
    angemeldet_ = true;
    // Created hidden: the owner shows it once the content has drawn its first frame.
    if (::CreateWindowExW(0, Fensterklasse::name(), titel, WS_OVERLAPPEDWINDOW, physisch.x,
                          physisch.y, physisch.breite, physisch.hoehe, nullptr, nullptr,
                          ::GetModuleHandleW(nullptr), this) == nullptr) {
        // WM_NCCREATE may already have stored the handle; clearing it keeps zerstoeren from
        // destroying a window that creation has already discarded.
        fenster_ = nullptr;
        zerstoeren();
        return false;
    }
    titelleisteAnwenden(fenster_);
    RECT innen{};
    ::GetClientRect(fenster_, &innen);
    if (macheInhalt_)
        inhalt_ = macheInhalt_(fenster_, innen.right - innen.left, innen.bottom - innen.top);
    // zerstoeren destroys the frame here, and its WM_DESTROY clears both handles. On success,
    // SetParent and MoveWindow make the content a child that fills the client area, wherever the
    // factory placed it.
    if (inhalt_ == nullptr) {
        zerstoeren();
        return false;
    }
    ::SetParent(inhalt_, fenster_);
    ::MoveWindow(inhalt_, 0, 0, innen.right - innen.left, innen.bottom - innen.top, TRUE);
    ::SetFocus(inhalt_);
    return true;
}

void Hauptfenster::zerstoeren() {
    // Repeated calls do nothing more: DestroyWindow runs only while a handle is held (WM_DESTROY
    // clears it), and exchange lets abmelden run at most once for each anmelden.
    if (fenster_ != nullptr)
        ::DestroyWindow(fenster_);
    // The class goes only after DestroyWindow has returned: a class with a window still
    // attached (as during WM_DESTROY) cannot be unregistered.
    if (std::exchange(angemeldet_, false))
        Fensterklasse::abmelden();
}

void Hauptfenster::zeigen() {
    if (fenster_ != nullptr)
        ::ShowWindow(fenster_, SW_SHOWNORMAL);
}

LRESULT CALLBACK Hauptfenster::prozedur(HWND fenster, UINT nachricht, WPARAM w, LPARAM l) {
    // The pointer passed as the last argument of CreateWindowExW arrives in lpCreateParams and is
    // kept in GWLP_USERDATA for all later messages.
    if (nachricht == WM_NCCREATE) {
        auto *selbst =
            static_cast<Hauptfenster *>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams);
        ::SetWindowLongPtrW(fenster, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(selbst));
        selbst->fenster_ = fenster;
        // Looked up at run time: older systems lack it, and there the title bar stays unscaled.
        using Skalierung = BOOL(WINAPI *)(HWND);
        if (HMODULE user32 = ::GetModuleHandleW(L"User32.dll")) {
            if (auto skaliere = reinterpret_cast<Skalierung>(reinterpret_cast<void *>(
                    ::GetProcAddress(user32, "EnableNonClientDpiScaling"))))
                skaliere(fenster);
        }
        return ::DefWindowProcW(fenster, nachricht, w, l);
    }
    // Messages that come before WM_NCCREATE, or after WM_NCDESTROY has cleared the slot, find no
    // object and go to the default procedure.
    auto *selbst = reinterpret_cast<Hauptfenster *>(::GetWindowLongPtrW(fenster, GWLP_USERDATA));
    if (selbst == nullptr)
        return ::DefWindowProcW(fenster, nachricht, w, l);
    return selbst->verarbeite(fenster, nachricht, w, l);
}

LRESULT Hauptfenster::verarbeite(HWND fenster, UINT nachricht, WPARAM w, LPARAM l) {
    switch (nachricht) {
    // Closing goes through zerstoeren rather than DefWindowProcW, so the class reference is
    // released as well.
    case WM_CLOSE:
        zerstoeren();
        return 0;
    case WM_DESTROY:
        // Both handles are cleared because the child is destroyed with its parent. When zerstoeren
        // is the caller, it runs inside DestroyWindow and then finds no window to destroy.
        fenster_ = nullptr;
        inhalt_ = nullptr;
        if (beenden_)
            ::PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(fenster, GWLP_USERDATA, 0);
        return ::DefWindowProcW(fenster, nachricht, w, l);
    case WM_SIZE:
        if (inhalt_ != nullptr) {
            RECT innen{};
            ::GetClientRect(fenster, &innen);
            ::MoveWindow(inhalt_, 0, 0, innen.right - innen.left, innen.bottom - innen.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (inhalt_ != nullptr)
            ::SetFocus(inhalt_);
        return 0;
    // lParam holds the suggested rectangle for the new DPI, and the window takes it over
    // unchanged.
    case WM_DPICHANGED: {
        const auto *neu = reinterpret_cast<const RECT *>(l);
        ::SetWindowPos(fenster, nullptr, neu->left, neu->top, neu->right - neu->left,
                       neu->bottom - neu->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        // A colour change themes the title bar again and is consumed; every other message goes to
        // DefWindowProcW.
        if (istFarbwechselNachricht(nachricht, l)) {
            titelleisteAnwenden(fenster);
            return 0;
        }
        return ::DefWindowProcW(fenster, nachricht, w, l);
    }
}

int starte(Hauptfenster &fenster, const wchar_t *titel, const std::function<int()> &schleife) {
    if (!fenster.erzeugen(titel, startRechteck()))
        return 1;
    // Set only after a successful creation, so a failed start never posts a quit message.
    fenster.beendenBeimSchliessen(true);
    return schleife();
}

int nachrichtenSchleife() {
    MSG nachricht{};
    // GetMessageW returns 0 for WM_QUIT and -1 on error; only positive values continue the loop.
    // The function returns 0 whatever the quit message carried.
    while (::GetMessageW(&nachricht, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&nachricht);
        ::DispatchMessageW(&nachricht);
    }
    return 0;
}

} // namespace kontorello::runner::win32
