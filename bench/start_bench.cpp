// The start of the whole program: "kontorello --erstes-bild" runs until its window's first
// frame is on screen and ends. Measured from outside: wall time of the process and its peak
// resident memory, each run on a fresh home folder. Run under a display (xvfb-run -a); without
// one the program draws offscreen.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

struct Lauf {
    bool ok = false;
    double sekunden = 0;
    double residentMb = 0;
};

// One start on an empty home folder, as a first start on a new machine.
Lauf starte() {
    QTemporaryDir heim;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), heim.path());
    umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), heim.filePath(QStringLiteral(".config")));
    umgebung.insert(QStringLiteral("XDG_DATA_HOME"), heim.filePath(QStringLiteral(".local")));
    umgebung.insert(QStringLiteral("XDG_CACHE_HOME"), heim.filePath(QStringLiteral(".cache")));
    umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), heim.path());
    if (!umgebung.contains(QStringLiteral("DISPLAY")) &&
        !umgebung.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
        !umgebung.contains(QStringLiteral("QT_QPA_PLATFORM")))
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<std::string> eintraege;
    for (const QString &e : umgebung.toStringList())
        eintraege.push_back(e.toStdString());
    std::vector<char *> env;
    for (std::string &e : eintraege)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::string programm = PROGRAMM;
    std::string schalter = "--erstes-bild";
    char *argv[] = {programm.data(), schalter.data(), nullptr};

    Lauf lauf;
    QElapsedTimer uhr;
    uhr.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, programm.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return lauf;
    int status = 0;
    rusage verbrauch{};
    if (wait4(pid, &status, 0, &verbrauch) != pid)
        return lauf;
    lauf.sekunden = double(uhr.nsecsElapsed()) / 1e9;
    lauf.residentMb = double(verbrauch.ru_maxrss) / 1024.0; // Linux reports kilobytes
    lauf.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return lauf;
}

void BM_ErstesBild(benchmark::State &state) {
    double hoechsterSpeicher = 0;
    for (auto _ : state) {
        const Lauf lauf = starte();
        if (!lauf.ok) {
            state.SkipWithError("kontorello --erstes-bild endete nicht sauber");
            return;
        }
        state.SetIterationTime(lauf.sekunden);
        hoechsterSpeicher = std::max(hoechsterSpeicher, lauf.residentMb);
    }
    state.counters["MB_resident_max"] = hoechsterSpeicher;
}
BENCHMARK(BM_ErstesBild)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
