#include "befehle.h"

#include "domain/basis/fehler.h"
#include "domain/basis/json_speicher.h"
#include "domain/export/ruecksicherung_journal.h"

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kontorello::cli {

namespace {
std::vector<const Befehl *> &register_() {
    static std::vector<const Befehl *> befehle;
    return befehle;
}
} // namespace

Befehl::Befehl(const char *n, const char *a, const char *b, Ausfuehrung f, Laufzeit l)
    : name(n), aufruf(a), beschreibung(b), ausfuehrung(std::move(f)), laufzeit(l) {
    register_().push_back(this);
}

const std::vector<const Befehl *> &alleBefehle() {
    return register_();
}

bool sperreDatenordner(plattform::Schreibsperre &sperre, const QString &ordner) {
    if (sperre.sperre(ordner)) {
        // With the lock held, a restore that was killed midway is settled before any work.
        try {
            if (const QString getan = domain::raeumeRuecksicherungAuf(ordner); !getan.isEmpty())
                fehler(getan);
            domain::json_speicher::raeumeTempResteAuf(ordner);
            return true;
        } catch (const domain::Fehler &f) {
            fehler(f.meldung());
            return false;
        }
    }
    if (sperre.grund() == plattform::Schreibsperre::Grund::belegt)
        fehler(QStringLiteral("Kontorello arbeitet gerade mit dem Datenordner %1. Damit nichts "
                              "überschrieben wird, geht das erst, wenn das Programm beendet ist.")
                   .arg(QDir::toNativeSeparators(ordner)));
    else
        fehler(sperre.meldung(ordner));
    return false;
}

void aus(const QString &zeile) {
    const QByteArray b = zeile.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fputc('\n', stdout);
}

void fehler(const QString &zeile) {
    const QByteArray b = zeile.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    std::fputc('\n', stderr);
}

} // namespace kontorello::cli

namespace {

// Set to a non-empty value, it lets Qt's own diagnostics through again, for tracking down a fault.
constexpr const char *QT_MELDUNGEN = "KONTORELLO_QT_MELDUNGEN";

// The commands speak through stdout and stderr themselves; what Qt logs (a missing
// XDG_RUNTIME_DIR, font or platform notes) is about the machine, not the user's work.
// Fatal messages still reach the terminal, since the program ends with them.
void qtMeldung(QtMsgType typ, const QMessageLogContext &, const QString &text) {
    if (typ != QtFatalMsg)
        return;
    kontorello::cli::fehler(text);
}

void hilfe() {
    using namespace kontorello::cli;
    // Sorted by name, so the list reads the same whatever order the commands registered in.
    std::vector<const Befehl *> befehle = alleBefehle();
    std::sort(befehle.begin(), befehle.end(),
              [](const Befehl *a, const Befehl *b) { return std::strcmp(a->name, b->name) < 0; });
    qsizetype breite = 0;
    for (const Befehl *b : befehle)
        breite = std::max<qsizetype>(breite, qsizetype(std::strlen(b->name)));
    aus(QStringLiteral("Aufruf: kontorello-cli BEFEHL [ARGUMENTE …]"));
    aus(QString());
    aus(QStringLiteral("Befehle:"));
    for (const Befehl *b : befehle) {
        aus(QStringLiteral("  %1  %2")
                .arg(QString::fromUtf8(b->name).leftJustified(breite),
                     QString::fromUtf8(b->beschreibung)));
        aus(QStringLiteral("  %1  kontorello-cli %2")
                .arg(QString(breite, u' '), QString::fromUtf8(b->aufruf)));
    }
    aus(QString());
    aus(QStringLiteral("kontorello-cli --help zeigt diese Übersicht. Meldungen von Qt selbst "
                       "erscheinen nur mit %1=1.")
            .arg(QString::fromLatin1(QT_MELDUNGEN)));
}

// The application object the call needs, chosen by its first argument before Qt sees it: the
// help and the commands that draw nothing get the core application, which loads no platform
// plugin and no fonts. Anything else (a command that draws, an unknown word, a Qt option) gets
// the GUI application as always; it never opens a window.
std::unique_ptr<QCoreApplication> anwendungFuer(int &argc, char **argv) {
    using namespace kontorello::cli;
    bool grafik = true;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        grafik = false;
    } else {
        for (const Befehl *b : alleBefehle())
            if (std::strcmp(argv[1], b->name) == 0)
                grafik = b->laufzeit == Laufzeit::mitGrafik;
    }
    if (!grafik)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv) {
#ifdef __GLIBC__
    // A batch reads file after file of up to megabytes each. Memory a file freed stays with the
    // process for the next one instead of going back to the system and being faulted in anew,
    // which cost a large part of a batch's time.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    if (qEnvironmentVariableIsEmpty(QT_MELDUNGEN))
        qInstallMessageHandler(qtMeldung);
    const std::unique_ptr<QCoreApplication> app = anwendungFuer(argc, argv);
    using namespace kontorello::cli;
    QStringList argumente = QCoreApplication::arguments().mid(1);
    if (argumente.isEmpty() || argumente.first() == QLatin1String("--help") ||
        argumente.first() == QLatin1String("-h")) {
        hilfe();
        return argumente.isEmpty() ? 2 : 0;
    }
    const QString name = argumente.takeFirst();
    for (const Befehl *b : alleBefehle()) {
        if (name == QLatin1String(b->name))
            return b->ausfuehrung(argumente);
    }
    fehler(QStringLiteral("Unbekannter Befehl: %1").arg(name));
    hilfe();
    return 2;
}
