#include "befehle.h"

#include <QGuiApplication>
#include <QDir>
#include <cstdio>

namespace kontorello::cli {

namespace {
std::vector<const Befehl*>& register_() {
    static std::vector<const Befehl*> befehle;
    return befehle;
}
} // namespace

Befehl::Befehl(const char* n, const char* a, Ausfuehrung f)
    : name(n), aufruf(a), ausfuehrung(std::move(f)) {
    register_().push_back(this);
}

const std::vector<const Befehl*>& alleBefehle() { return register_(); }

bool sperreDatenordner(plattform::Schreibsperre& sperre, const QString& ordner) {
    if (sperre.sperre(ordner))
        return true;
    fehler(QStringLiteral("Kontorello arbeitet gerade mit dem Datenordner %1. Damit nichts "
                          "überschrieben wird, geht das erst, wenn das Programm beendet ist.")
               .arg(QDir::toNativeSeparators(ordner)));
    return false;
}

void aus(const QString& zeile) {
    const QByteArray b = zeile.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fputc('\n', stdout);
}

void fehler(const QString& zeile) {
    const QByteArray b = zeile.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    std::fputc('\n', stderr);
}

} // namespace kontorello::cli

namespace {
void hilfe() {
    using namespace kontorello::cli;
    aus(QStringLiteral("Aufruf: kontorello-cli BEFEHL [ARGUMENTE …]"));
    aus(QStringLiteral("Befehle:"));
    for (const Befehl* b : alleBefehle())
        aus(QStringLiteral("  kontorello-cli ") + QString::fromUtf8(b->aufruf));
}
} // namespace

int main(int argc, char** argv) {
    // Fonts for PDF pages need the GUI application object; it never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using namespace kontorello::cli;
    QStringList argumente = app.arguments().mid(1);
    if (argumente.isEmpty() || argumente.first() == QLatin1String("--help") ||
        argumente.first() == QLatin1String("-h")) {
        hilfe();
        return argumente.isEmpty() ? 2 : 0;
    }
    const QString name = argumente.takeFirst();
    for (const Befehl* b : alleBefehle()) {
        if (name == QLatin1String(b->name))
            return b->ausfuehrung(argumente);
    }
    fehler(QStringLiteral("Unbekannter Befehl: %1").arg(name));
    hilfe();
    return 2;
}
