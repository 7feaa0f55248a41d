// The backup card: writing a backup off the UI thread and handing over to the restore flow.

#include "erstellen/erstellen_schritte.h"

#include "domain/export/sicherung.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QThread>

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

void ErstellenModell::sichereIn(const QString &pfadOderUrl) {
    const QString ziel = alsPfad(pfadOderUrl);
    if (beschaeftigt_ || ziel.isEmpty() || !einstellungen_)
        return;
    const QString quelle = datenordner();
    // Said before anything is written; the card stays as it was.
    if (const auto nein = sicherungszielFehler(quelle, ziel)) {
        melde(*nein);
        return;
    }
    beschaeftigt_ = true;
    sichert_ = true;
    aenderung();
    const Json einstellungen = einstellungenFuerSicherung(*einstellungen_);
    const QDateTime jetzt = uhr_->jetzt();
    // Packing a large data folder takes a while: off the UI thread, result back on it.
    auto ergebnis = std::make_shared<std::variant<Sicherungsergebnis, QString>>();
    QThread *arbeit = QThread::create([=] {
        try {
            *ergebnis = baueSicherung(quelle, einstellungen, jetzt, ziel);
        } catch (const std::exception &e) {
            *ergebnis = fehlerText(e);
        }
    });
    connect(arbeit, &QThread::finished, this, [this, arbeit, ergebnis, ziel] {
        arbeit->deleteLater();
        beschaeftigt_ = false;
        sichert_ = false;
        if (const auto *s = std::get_if<Sicherungsergebnis>(ergebnis.get())) {
            versuche(
                [&] {
                    merkeSicherung(*einstellungen_, ziel, s->zeitpunkt);
                    sicherungZuletzt_ = s->zeitpunkt;
                    sicherungOrdner_ = ziel;
                    QString text = QStringLiteral("%1 Dateien gesichert (%2 MB) — %3")
                                       .arg(s->dateien)
                                       .arg(megabyteText(s->bytesGesamt), s->dateiname());
                    if (!s->verknuepfungen.isEmpty())
                        text += QStringLiteral(". ") + s->hinweis();
                    melde(text);
                },
                QStringLiteral("Sicherung fehlgeschlagen: %1"));
        } else {
            melde(QStringLiteral("Sicherung fehlgeschlagen: %1").arg(std::get<QString>(*ergebnis)));
        }
        aenderung();
    });
    arbeit->start();
}

QString ErstellenModell::sicherungStart() const {
    // The last good target while it exists and lies outside the data folder, else the home
    // folder: never a folder inside the data folder, where a backup would only copy itself.
    if (sicherungOrdner_ && QFileInfo(*sicherungOrdner_).isDir() &&
        !sicherungszielFehler(datenordner(), *sicherungOrdner_))
        return *sicherungOrdner_;
    return QDir::homePath();
}

void ErstellenModell::sicherungEinlesen() {
    if (isSignalConnected(QMetaMethod::fromSignal(&ErstellenModell::ruecksicherungGewuenscht))) {
        emit ruecksicherungGewuenscht();
        return;
    }
    melde(QStringLiteral("Das Einlesen einer Sicherung ist hier noch nicht angebunden."));
}

// The backup card's texts: age of the last backup, its folder and the button.
void ErstellenModell::sicherungsZustand(QVariantMap &z) const {
    std::optional<qint64> alter;
    if (sicherungZuletzt_)
        alter = sicherungZuletzt_->secsTo(uhr_->jetzt()) / 86400;
    const bool warnung = !alter || *alter > 29;
    z[QStringLiteral("sicherungWarnung")] = warnung;
    z[QStringLiteral("sicherungStatus")] = !alter        ? QStringLiteral("Noch nie gesichert")
                                           : *alter == 0 ? QStringLiteral("Heute gesichert")
                                           : *alter == 1
                                               ? QStringLiteral("Zuletzt vor 1 Tag")
                                               : QStringLiteral("Zuletzt vor %1 Tagen").arg(*alter);
    z[QStringLiteral("sicherungOrdner")] =
        sicherungOrdner_ ? QDir::toNativeSeparators(*sicherungOrdner_)
                         : QStringLiteral("Wähle einen Ordner — iCloud, Dropbox, Google Drive "
                                          "oder eine Festplatte.");
    z[QStringLiteral("sicherungKnopf")] =
        sicherungZuletzt_ ? QStringLiteral("Erneut sichern") : QStringLiteral("Sichern");
    z[QStringLiteral("sicherungStart")] = QUrl::fromLocalFile(sicherungStart()).toString();
    z[QStringLiteral("sichert")] = sichert_;
    z[QStringLiteral("datenordnerUrl")] = QUrl::fromLocalFile(datenordner()).toString();
}

} // namespace kontorello::ui
