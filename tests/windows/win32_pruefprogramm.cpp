// Runs the host's Win32 steps against a real Windows API (under Wine in the test command).
// One mode per call, chosen by the first argument; unter_wine.sh prepares the registry and
// the command line for each. Exit code 0: all checks held; 2: a check failed; other codes are
// the host's own (1: no window).

#include "win32_schritte.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace kontorello::runner;
using namespace kontorello::runner::win32;

namespace {

// Count of failed checks across the whole run; main and lauf turn any nonzero count into exit code
// 2, so one failure anywhere fails the mode.
int fehler = 0;

// Prints one line per check, so the log shows every result and not just the first failure; a
// failure only raises the counter, so later checks still run.
void pruefe(bool bedingung, const std::string &was) {
    std::printf("%s: %s\n", bedingung ? "ok" : "FEHLER", was.c_str());
    if (!bedingung)
        ++fehler;
}

// Renders values as a bracketed list of quoted strings for the log, e.g. {"a", "b"} gives ["a",
// "b"] and an empty vector gives []; only the first element goes without a leading comma.
std::string liste(const std::vector<std::string> &werte) {
    std::string aus = "[";
    for (size_t i = 0; i < werte.size(); ++i)
        aus += (i ? ", \"" : "\"") + werte[i] + "\"";
    return aus + "]";
}

// Position and size for the log, e.g. x 10, y 20, width 800, height 600 gives "(10, 20, 800 x
// 600)".
std::string text(const Rechteck &r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
           std::to_string(r.breite) + " x " + std::to_string(r.hoehe) + ")";
}

// A plain child window stands in for the UI engine's view.
HWND einfacherInhalt(HWND eltern, int breite, int hoehe) {
    // The child fills the given size from the parent's client origin 0,0, which matches the call
    // shape Hauptfenster passes to its content factory.
    return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, breite, hoehe, eltern,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// Asks the system whether the class is registered for this module right now, without creating a
// window, so the checks can follow the registration through each step.
bool klasseAngemeldet() {
    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof(klasse);
    return ::GetClassInfoExW(::GetModuleHandleW(nullptr), Fensterklasse::name(), &klasse) != 0;
}

// Removes a pending WM_QUIT from this thread's queue, so a true answer uses it up; a second call
// returns false unless another quit was posted.
bool beendenAngefordert() {
    MSG nachricht{};
    return ::PeekMessageW(&nachricht, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// Command lines built here reach what the shell cannot pass: unpaired surrogates above all.
void befehlszeilen() {
    // Each case pairs a raw wide command line with the arguments expected after the program name,
    // written as UTF-8 bytes.
    struct Fall {
        const char *name;
        std::wstring zeile;
        std::vector<std::string> erwartet;
    };
    // An unpaired surrogate empties only its own argument, and the following arguments still come
    // through; "nur der Programmname" expects an empty list, not an empty string.
    const std::vector<Fall> faelle{
        {"Programmname mit Leerzeichen fällt weg",
         L"\"C:\\Program Files\\Kontorello\\kontorello.exe\" --x",
         {"--x"}},
        {"nur der Programmname", L"kontorello.exe", {}},
        {"Umlaute",
         L"k.exe \"D:\\Eingang\\M\u00fcller Gr\u00f6\u00dfe.pdf\" \u20ac",
         {"D:\\Eingang\\M\xc3\xbcller Gr\xc3\xb6\xc3\x9f"
          "e.pdf",
          "\xe2\x82\xac"}},
        {"Emoji als Surrogatpaar", L"k.exe \xd83d\xdcc4.xml", {"\xf0\x9f\x93\x84.xml"}},
        {"einsames hohes Surrogat wird leer", L"k.exe a\xd83dx b", {"", "b"}},
        {"einsames tiefes Surrogat wird leer", L"k.exe \xdc04 c", {"", "c"}},
        {"Anführungszeichen und Backslashes nach Shell-Regeln",
         L"k.exe \"a\\\"b\" c\\\\\"d e\" \"\"",
         {"a\"b", "c\\d e", ""}},
    };
    // Each case is checked on its own, and the log line carries the actual list, so a mismatch can
    // be read off directly.
    for (const auto &fall : faelle) {
        const auto ist = argumente(fall.zeile.c_str());
        pruefe(ist == fall.erwartet, std::string(fall.name) + " -> " + liste(ist));
    }
}

// The real command line as Wine builds it from the driver's UTF-8 arguments.
void prozessArgumente() {
    // The first expected value is the mode itself, because only the program name is dropped; the
    // rest must match what the test command passes after "argumente".
    const std::vector<std::string> erwartet{"argumente",
                                            "M\xc3\xbcller Gr\xc3\xb6\xc3\x9f"
                                            "e.pdf",
                                            "\xf0\x9f\x93\x84", "--x"};
    // Reads the process's own wide command line instead of argv, so the conversion under test is
    // argumente's, not the C runtime's.
    const auto ist = argumente(::GetCommandLineW());
    pruefe(ist == erwartet, "Prozessargumente ohne Programmname -> " + liste(ist));
}

// Follows the class through its lifetime: none before the first window, one registration shared by
// two windows, kept while any window lives, gone after the last, and registrable again.
void fensterklasse() {
    Hauptfenster erstes(einfacherInhalt);
    Hauptfenster zweites(einfacherInhalt);
    // Both Hauptfenster objects already exist here, so constructing one must not register the
    // class; only erzeugen does.
    pruefe(!klasseAngemeldet(), "vor dem ersten Fenster keine Klasse");
    pruefe(erstes.erzeugen(L"Eins", startRechteck()), "erstes Fenster erzeugt");
    pruefe(zweites.erzeugen(L"Zwei", startRechteck()), "zweites Fenster erzeugt");
    pruefe(klasseAngemeldet() && Fensterklasse::lebendeFenster() == 2,
           "eine Klasse für zwei Fenster");
    // Only the second window is marked to end the loop on close; destroying the first is then
    // checked not to post a quit.
    zweites.beendenBeimSchliessen(true);

    erstes.zerstoeren();
    pruefe(klasseAngemeldet() && Fensterklasse::lebendeFenster() == 1,
           "Klasse bleibt nach dem ersten Schließen");
    pruefe(!beendenAngefordert(), "das erste Fenster beendet die Schleife nicht");

    ::SendMessageW(zweites.handle(), WM_CLOSE, 0, 0);
    // SendMessageW delivers WM_CLOSE synchronously, so the handle, the registration and the
    // counter can be checked right after it returns.
    pruefe(zweites.handle() == nullptr && !klasseAngemeldet() &&
               Fensterklasse::lebendeFenster() == 0,
           "Klasse abgemeldet nach dem letzten Fenster");
    pruefe(beendenAngefordert(), "das letzte Fenster beendet die Schleife");

    // After the last window unregistered the class, a new window must register it again from
    // scratch.
    Hauptfenster wieder(einfacherInhalt);
    pruefe(wieder.erzeugen(L"Wieder", startRechteck()) && klasseAngemeldet(),
           "die Klasse lässt sich erneut anmelden");
    wieder.zerstoeren();

    // A content factory that returns null makes erzeugen fail; the check after it demands that
    // neither a top-level window nor the class is left behind.
    Hauptfenster leer([](HWND, int, int) -> HWND { return nullptr; });
    pruefe(!leer.erzeugen(L"Leer", startRechteck()), "ohne Inhalt kein Fenster");
    pruefe(::FindWindowW(Fensterklasse::name(), nullptr) == nullptr && !klasseAngemeldet() &&
               Fensterklasse::lebendeFenster() == 0,
           "ohne Inhalt bleibt weder Fenster noch Klasse zurück");
}

// erwarteteDpi comes from the second argument, e.g. 144 for 150 % of the base 96.
void dpi(unsigned erwarteteDpi) {
    pruefe(dpiNahe(10, 10) == erwarteteDpi, "DPI am Ursprung " + std::to_string(dpiNahe(10, 10)) +
                                                ", erwartet " + std::to_string(erwarteteDpi));
    // The expected start rectangle is the logical one scaled to that DPI and must equal what
    // startRechteck reports for the monitor.
    const Rechteck soll = skaliereRechteck(startRechteckLogisch, erwarteteDpi);
    pruefe(startRechteck() == soll,
           "Startrechteck " + text(startRechteck()) + ", erwartet " + text(soll));

    Hauptfenster fenster(einfacherInhalt);
    pruefe(fenster.erzeugen(L"Kontorello", startRechteck()), "Fenster erzeugt");
    RECT aussen{};
    ::GetWindowRect(fenster.handle(), &aussen);
    // RECT edges become position and size; the outer frame must equal the start rectangle, so
    // erzeugen uses it as the whole window, not the client area.
    const Rechteck ist{aussen.left, aussen.top, aussen.right - aussen.left,
                       aussen.bottom - aussen.top};
    pruefe(ist == soll, "Fenster liegt bei " + text(ist));
    pruefe(!::IsWindowVisible(fenster.handle()), "Fenster ist verborgen erzeugt");

    // The content follows every size change of the window.
    ::SetWindowPos(fenster.handle(), nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
    RECT innen{};
    RECT inhalt{};
    ::GetClientRect(fenster.handle(), &innen);
    ::GetWindowRect(fenster.inhalt(), &inhalt);
    // The client rectangle starts at 0,0, so its right and bottom are its width and height, which
    // the content window's size must match.
    pruefe(inhalt.right - inhalt.left == innen.right && inhalt.bottom - inhalt.top == innen.bottom,
           "Inhalt füllt den Client-Bereich nach einer Größenänderung");

    // Moved to a monitor at 200 %: the window takes the rectangle the system suggests.
    RECT vorschlag{20, 20, 20 + 2560, 20 + 1440};
    ::SendMessageW(fenster.handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                   reinterpret_cast<LPARAM>(&vorschlag));
    ::GetWindowRect(fenster.handle(), &aussen);
    // 192 DPI is 200 % of 96; the window must take the suggested 2560 x 1440 rectangle at 20,20
    // exactly and stay hidden while doing so.
    pruefe(aussen.left == 20 && aussen.top == 20 && aussen.right - aussen.left == 2560 &&
               aussen.bottom - aussen.top == 1440 && !::IsWindowVisible(fenster.handle()),
           "DPI-Wechsel übernimmt das vorgeschlagene Rechteck, ohne das Fenster zu zeigen");
}

// erwartet is the second argument: "dunkel", "hell" or "unveraendert".
void thema(const char *erwartet) {
    Hauptfenster fenster(einfacherInhalt);
    pruefe(fenster.erzeugen(L"Kontorello", startRechteck()), "Fenster erzeugt");
    const Titelleiste ist = titelleisteAnwenden(fenster.handle());
    // Any result other than dunkel or hell is logged as "unveraendert", matching the third
    // expected name.
    const char *name = ist == Titelleiste::dunkel ? "dunkel"
                       : ist == Titelleiste::hell ? "hell"
                                                  : "unveraendert";
    pruefe(std::strcmp(name, erwartet) == 0,
           std::string("Titelleiste ") + name + ", erwartet " + erwartet);
    // WM_SETTINGCHANGE carries the changed area's name as a wide string in lParam; only
    // "ImmersiveColorSet" counts, other names and a null lParam do not, while the DWM colorization
    // message counts whatever its lParam.
    pruefe(
        istFarbwechselNachricht(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")) &&
            istFarbwechselNachricht(WM_DWMCOLORIZATIONCOLORCHANGED, 0) &&
            !istFarbwechselNachricht(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(L"Policy")) &&
            !istFarbwechselNachricht(WM_SETTINGCHANGE, 0),
        "nur der Hell/Dunkel-Wechsel wendet das Thema neu an");
}

// A normal run as the host starts: the console rule first (started without a console and
// without a debugger, none is opened), then the window, then the loop until it is closed.
int lauf() {
    // The console rule runs before any window is made, matching the order the host starts in.
    pruefe(konsoleAnhaengen() == Konsole::keine && ::GetConsoleWindow() == nullptr,
           "ohne Eltern-Konsole und Debugger wird keine Konsole geöffnet");
    // The content factory posts WM_CLOSE to the new window, so closing is the loop's first work
    // and the run ends without user input.
    Hauptfenster fenster([](HWND eltern, int breite, int hoehe) {
        HWND inhalt = einfacherInhalt(eltern, breite, hoehe);
        ::PostMessageW(eltern, WM_CLOSE, 0, 0);
        return inhalt;
    });
    // starte's own result is returned unless a check failed, which turns it into 2.
    const int ergebnis = starte(fenster, L"Kontorello", nachrichtenSchleife);
    return fehler == 0 ? ergebnis : 2;
}

// The content cannot be made: the start ends with 1 and never enters the loop.
int ohneInhalt() {
    // starte must return before calling the loop function; if the loop ran anyway it prints and
    // returns 2, a code distinct from the expected 1.
    Hauptfenster fenster([](HWND, int, int) -> HWND { return nullptr; });
    return starte(fenster, L"Kontorello", [] {
        std::puts("FEHLER: die Schleife lief ohne Fenster");
        return 2;
    });
}

} // namespace

// bereit only shows that the program starts; lauf and ohne-inhalt return the host's own codes; the
// other modes run checks and map the failure counter to 0 or 2.
int main(int argc, char **argv) {
    // Per-monitor aware like the real host (its manifest), so the monitor's own DPI is read.
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // Without a mode the empty string matches nothing and ends in the unknown-call branch.
    const std::string modus = argc > 1 ? argv[1] : "";
    if (modus == "bereit")
        return 0;
    if (modus == "lauf")
        return lauf();
    if (modus == "ohne-inhalt")
        return ohneInhalt();
    // dpi and thema need a second argument; without it they also fall through to the unknown-call
    // branch.
    if (modus == "befehlszeilen")
        befehlszeilen();
    else if (modus == "argumente")
        prozessArgumente();
    else if (modus == "klasse")
        fensterklasse();
    else if (modus == "dpi" && argc > 2)
        dpi(static_cast<unsigned>(std::stoul(argv[2])));
    else if (modus == "thema" && argc > 2)
        thema(argv[2]);
    else {
        std::printf("FEHLER: unbekannter Aufruf \"%s\"\n", modus.c_str());
        return 2;
    }
    std::fflush(stdout);
    return fehler == 0 ? 0 : 2;
}
