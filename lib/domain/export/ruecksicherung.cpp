#include "domain/export/ruecksicherung.h"

#include "domain/basis/ablageorte.h"
#include "domain/basis/fehler.h"
#include "domain/basis/zip_archiv.h"
#include "domain/export/sicherung.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace kontorello::domain {

namespace {

const QString &sperrDatei = ablageorte::sperrDatei;

// Deflate reaches about 1:1000 only on pathological data; real data folders pack far below 1:200.
constexpr qint64 maxFaktor = 200;
constexpr qint64 grundfreibetrag = qint64(64) * 1024 * 1024;

bool hatZipSignatur(const QByteArray &kopf) {
    if (kopf.size() <= 3 || kopf[0] != 'P' || kopf[1] != 'K')
        return false;
    const char a = kopf[2];
    const char b = kopf[3];
    return (a == 3 && b == 4) || (a == 5 && b == 6) || (a == 7 && b == 8);
}

// The archive to read, with its size on disk or in memory.
struct Quelle {
    std::unique_ptr<ZipLeser> leser;
    qint64 groesse = 0;
};

Quelle oeffneBytes(const QByteArray &bytes) {
    if (!hatZipSignatur(bytes))
        return {};
    return {ZipLeser::ausBytes(bytes), bytes.size()};
}

Quelle oeffneDatei(const QString &datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || !hatZipSignatur(f.read(4)))
        return {};
    return {ZipLeser::ausDatei(datei), f.size()};
}

int zaehleRechnungen(const QStringList &namen, const QString &praefix) {
    int n = 0;
    for (const QString &name : namen) {
        if (name.startsWith(praefix) && name.endsWith(QLatin1String(".xml")))
            ++n;
    }
    return n;
}

std::optional<QDate> datumAusLiesmich(const QString &text) {
    static const QRegularExpression muster(
        QStringLiteral("Erstellt am (\\d{2})\\.(\\d{2})\\.(\\d{4})"));
    const auto treffer = muster.match(text);
    if (!treffer.hasMatch())
        return std::nullopt;
    const QDate d(treffer.captured(3).toInt(), treffer.captured(2).toInt(),
                  treffer.captured(1).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

Sicherungsbefund ungueltig(const QString &meldung) {
    Sicherungsbefund b;
    b.meldung = meldung;
    return b;
}

// Every file below the folder, as paths relative to it with "/".
QStringList vorhandeneDateien(const QString &ordner) {
    QStringList liste;
    if (!QFileInfo(ordner).isDir())
        return liste;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        if (it.fileName() == sperrDatei)
            continue;
        liste << QDir(ordner).relativeFilePath(pfad).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    return liste;
}

Sicherungsbefund pruefe(const Quelle &q, const QString &datenordner) {
    if (!q.leser)
        return ungueltig(QStringLiteral("Die Datei ist kein lesbares ZIP-Archiv."));
    const auto &eintraege = q.leser->eintraege();
    QList<int> dateien;
    for (int i = 0; i < eintraege.size(); ++i) {
        if (!eintraege[i].ordner)
            dateien << i;
    }
    const bool kennzeichen = std::any_of(dateien.begin(), dateien.end(), [&](int i) {
        return eintraege[i].name.startsWith(QLatin1String("daten/")) ||
               eintraege[i].name == QLatin1String("LIESMICH.txt");
    });
    if (!kennzeichen)
        return ungueltig(QStringLiteral("Das ist keine Kontorello-Sicherung — es fehlen der Ordner "
                                        "daten/ und die LIESMICH.txt."));
    QStringList unsicher;
    for (int i : dateien) {
        if (!pfadIstSicher(eintraege[i].name))
            unsicher << eintraege[i].name;
    }
    if (!unsicher.isEmpty())
        return ungueltig(
            QStringLiteral("Das Paket enthält Einträge mit unzulässigen Pfaden (%1). Es "
                           "wird nicht eingelesen.")
                .arg(unsicher.mid(0, 2).join(QStringLiteral(", "))));
    const qint64 entpackt = q.leser->summeEntpackt();
    if (entpackt > maxFaktor * q.groesse + grundfreibetrag)
        return ungueltig(
            QStringLiteral("Das Paket würde beim Entpacken %1 MB belegen, ein Vielfaches "
                           "seiner eigenen Größe. Es ist vermutlich beschädigt oder "
                           "manipuliert und wird nicht eingelesen.")
                .arg(megabyteText(entpackt)));

    Sicherungsbefund b;
    for (int i : dateien) {
        if (eintraege[i].name != QLatin1String("einstellungen.json"))
            continue;
        if (const auto inhalt = q.leser->lies(i, 16 * 1024 * 1024)) {
            try {
                const Json j = Json::parse(inhalt->constBegin(), inhalt->constEnd());
                if (j.is_object())
                    b.einstellungen = j;
            } catch (...) {
            }
        }
        break;
    }
    for (int i : dateien) {
        if (eintraege[i].name == QLatin1String("LIESMICH.txt")) {
            if (const auto inhalt = q.leser->lies(i, 16 * 1024 * 1024))
                b.datum = datumAusLiesmich(QString::fromUtf8(*inhalt));
            break;
        }
    }
    const QStringList vorhanden = vorhandeneDateien(datenordner);
    b.datenVorhanden = !vorhanden.isEmpty();
    b.rechnungenVorhanden = zaehleRechnungen(vorhanden, QStringLiteral("ausgang/rechnungen/"));
    QStringList namen;
    for (int i : dateien) {
        namen << eintraege[i].name;
        if (eintraege[i].name.startsWith(QLatin1String("daten/")))
            ++b.dateien;
    }
    b.rechnungen = zaehleRechnungen(namen, QStringLiteral("daten/ausgang/rechnungen/"));
    b.gueltig = true;
    return b;
}

Ruecksicherungsergebnis spieleEin(const Quelle &q, const QString &datenordner, bool ersetzen) {
    const Sicherungsbefund befund = pruefe(q, datenordner);
    if (!befund.gueltig)
        return {false, befund.meldung.value_or(QStringLiteral("Paket nicht lesbar."))};
    if (befund.datenVorhanden && !ersetzen)
        return {false, QStringLiteral("Auf diesem Gerät liegen bereits Daten. Das Zurückspielen "
                                      "ersetzt sie vollständig — bitte ausdrücklich bestätigen.")};

    const QString ziel = QDir::cleanPath(QDir::fromNativeSeparators(datenordner));
    const QString zwischen = ziel + QStringLiteral(".ruecksicherung");
    QDir(zwischen).removeRecursively();

    // 1. Unpack everything beside the data folder; the data folder is not touched yet.
    int n = 0;
    try {
        json_speicher::legeOrdnerAn(zwischen);
        const auto &eintraege = q.leser->eintraege();
        for (int i = 0; i < eintraege.size(); ++i) {
            const auto &e = eintraege[i];
            if (e.ordner || !e.name.startsWith(QLatin1String("daten/")))
                continue;
            const QString rest = e.name.mid(6);
            if (!pfadIstSicher(rest) || QFileInfo(rest).fileName() == sperrDatei)
                continue;
            const QString datei = zwischen + QLatin1Char('/') + rest;
            json_speicher::legeOrdnerAn(QFileInfo(datei).absolutePath());
            q.leser->entpackeNach(i, datei);
            ++n;
        }
    } catch (...) {
        QDir(zwischen).removeRecursively();
        throw;
    }

    // 2. Empty the data folder (the running program's lock stays), 3. move the new files in.
    json_speicher::legeOrdnerAn(ziel);
    const auto alles = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &alt : QDir(ziel).entryInfoList(alles)) {
        if (alt.fileName() == sperrDatei)
            continue;
        const bool weg = alt.isDir() && !alt.isSymLink() ? QDir(alt.filePath()).removeRecursively()
                                                         : QFile::remove(alt.filePath());
        if (!weg)
            throw SpeicherFehler(QStringLiteral("%1 ließ sich nicht löschen. Die vollständig "
                                                "entpackte Sicherung liegt in %2.")
                                     .arg(QDir::toNativeSeparators(alt.filePath()),
                                          QDir::toNativeSeparators(zwischen)));
    }
    for (const QFileInfo &neu : QDir(zwischen).entryInfoList(alles)) {
        if (!QDir().rename(neu.filePath(), ziel + QLatin1Char('/') + neu.fileName()))
            throw SpeicherFehler(
                QStringLiteral("%1 ließ sich nicht in den Datenordner verschieben. "
                               "Die vollständig entpackte Sicherung liegt in %2.")
                    .arg(neu.fileName(), QDir::toNativeSeparators(zwischen)));
    }
    QDir(zwischen).removeRecursively();
    return {true, QStringLiteral("%1 Datei%2 zurückgespielt. Die Rechnungsnummern laufen lückenlos "
                                 "weiter.")
                      .arg(n)
                      .arg(n == 1 ? QString() : QStringLiteral("en"))};
}

} // namespace

bool pfadIstSicher(const QString &pfad) {
    if (pfad.isEmpty() || pfad.startsWith(QLatin1Char('/')) || pfad.startsWith(QLatin1Char('\\')) ||
        pfad.contains(QLatin1Char('\\')) || pfad.contains(QLatin1Char(':')))
        return false;
    for (const QString &teil : pfad.split(QLatin1Char('/'))) {
        if (teil == QLatin1String("..") || teil == QLatin1String("."))
            return false;
    }
    return true;
}

QString Sicherungsbefund::zusammenfassung() const {
    if (!gueltig)
        return meldung.value_or(QStringLiteral("Kein gültiges Sicherungspaket."));
    QStringList teile{QStringLiteral("%1 Dateien").arg(dateien)};
    if (rechnungen == 1)
        teile << QStringLiteral("1 ausgestellte Rechnung");
    else if (rechnungen > 1)
        teile << QStringLiteral("%1 ausgestellte Rechnungen").arg(rechnungen);
    if (datum)
        teile << QStringLiteral("vom ") + datum->toString(QStringLiteral("dd.MM.yyyy"));
    return teile.join(QStringLiteral(" · "));
}

Sicherungsbefund pruefeSicherung(const QByteArray &bytes, const QString &datenordner) {
    return pruefe(oeffneBytes(bytes), datenordner);
}

Sicherungsbefund pruefeSicherungDatei(const QString &datei, const QString &datenordner) {
    return pruefe(oeffneDatei(datei), datenordner);
}

Ruecksicherungsergebnis spieleSicherungEin(const QByteArray &bytes, const QString &datenordner,
                                           bool ersetzen) {
    return spieleEin(oeffneBytes(bytes), datenordner, ersetzen);
}

Ruecksicherungsergebnis spieleSicherungEinDatei(const QString &datei, const QString &datenordner,
                                                bool ersetzen) {
    return spieleEin(oeffneDatei(datei), datenordner, ersetzen);
}

} // namespace kontorello::domain
