/*
 * Backs the hand-over of one checked invoice and the sheet for its settings. UebergabeModell holds
 * the current Eingangsergebnis. It can write the bytes to a temporary file for the platform share
 * layer, or send them to the accounting API on a background future; the watcher then clears
 * laedtHoch_ and reports the result's text. Services missing at construction are looked up in
 * componentComplete, so objects created in QML work without injection.
 * UebergabeEinstellungenModell loads the stored mail address and API key and writes both back
 * together.
 */
#include "uebergabe/uebergabe_modell.h"

#include "app_dienste.h"
#include "domain/netz/uebergabe.h"
#include "plattform/netzarbeit.h"
#include "plattform/teilen.h"
#include "plattform/tempdatei.h"

#include <QQmlEngine>

namespace kontorello::ui {

using namespace kontorello::domain;

UebergabeModell::UebergabeModell(NetzDienste *dienste, plattform::Teilen *teilen, QObject *parent)
    : QObject(parent), dienste_(dienste), teilen_(teilen) {
    // Runs on the UI thread when the upload ends. The busy flag is cleared before meldung, so a
    // handler already sees laedtHoch as false.
    connect(&waechter_, &QFutureWatcher<UebertragungsErgebnis>::finished, this, [this] {
        laedtHoch_ = false;
        emit geaendert();
        emit meldung(waechter_.result().meldung);
    });
}

void UebergabeModell::componentComplete() {
    if (dienste_ == nullptr)
        dienste_ = NetzDienste::von(this);
    // The share service comes from the AppDienste singleton. If none is found, teilen() only
    // writes the temporary file.
    if (teilen_ == nullptr) {
        if (QQmlEngine *engine = qmlEngine(this))
            if (AppDienste *app = AppDienste::create(engine, nullptr))
                teilen_ = qobject_cast<plattform::Teilen *>(app->teilen());
    }
}

// A variant that does not hold an Eingangsergebnis yields a default-constructed one.
void UebergabeModell::setErgebnis(const QVariant &v) {
    setErgebnis(v.value<Eingangsergebnis>());
}

void UebergabeModell::setErgebnis(const Eingangsergebnis &e) {
    ergebnis_ = e;
    emit geaendert();
}

QString UebergabeModell::dateiname() const {
    return uebergabeDateiname(ergebnis_);
}
QString UebergabeModell::betreff() const {
    return uebergabeBetreff(ergebnis_);
}

// Any standard exception while writing becomes an empty path, which teilen turns into a message.
QString UebergabeModell::alsTempDatei(const Eingangsergebnis &e) {
    try {
        return plattform::legeTemporaerAb(uebergabeDateiname(e), e.bytes);
    } catch (const std::exception &) {
        return {};
    }
}

void UebergabeModell::teilen() {
    const QString pfad = alsTempDatei(ergebnis_);
    if (pfad.isEmpty()) {
        emit meldung(QStringLiteral("Die Datei ließ sich nicht zum Weitergeben ablegen."));
        return;
    }
    // The MIME type follows the source: PDF for ZUGFeRD input, XML for everything else.
    if (teilen_ != nullptr)
        teilen_->teileDatei(pfad,
                            ergebnis_.quelle == Quelle::pdfZugferd
                                ? QStringLiteral("application/pdf")
                                : QStringLiteral("application/xml"),
                            betreff());
}

// A second tap while an upload runs is ignored.
void UebergabeModell::hochladen() {
    if (laedtHoch_)
        return;
    std::optional<QString> schluessel;
    if (dienste_ != nullptr)
        schluessel = gespeicherterApiSchluessel(dienste_->geheimnisse());
    // Without services or without a stored key nothing is sent, and the user is told where to
    // enter the key.
    if (!schluessel || schluessel->isEmpty()) {
        emit meldung(QStringLiteral("Zuerst in den Einstellungen (Zahnrad oben) den "
                                    "Lexware-Office-API-Schlüssel hinterlegen (Lexware-Konto → "
                                    "Public API)."));
        return;
    }
    laedtHoch_ = true;
    emit geaendert();
    // dienste_ is non-null here, because a key can only have been found through it.
    const Buchhaltungsupload anbindung(*schluessel, dienste_->uploadBasis, dienste_->optionen);
    waechter_.setFuture(
        plattform::sendeBelegImHintergrund(anbindung, dateiname(), ergebnis_.bytes));
}

void UebergabeEinstellungenModell::componentComplete() {
    if (dienste_ == nullptr)
        dienste_ = NetzDienste::von(this);
    laden();
}

void UebergabeEinstellungenModell::laden() {
    fehler_.clear();
    // Both fields are reset first, so without services the sheet shows empty values rather than
    // stale ones.
    adresse_ = schluessel_ = QString();
    if (dienste_ != nullptr) {
        adresse_ = gespeicherteBuchhaltungsMail(dienste_->einstellungen()).value_or(QString());
        schluessel_ = gespeicherterApiSchluessel(dienste_->geheimnisse()).value_or(QString());
    }
    emit geaendert();
}

bool UebergabeEinstellungenModell::speichern() {
    // Missing services count as not stored, but no fehler text is set.
    if (dienste_ == nullptr)
        return false;
    try {
        speichereUebergabeEinstellungen(dienste_->einstellungen(), dienste_->geheimnisse(),
                                        adresse_, schluessel_);
    } catch (const Fehler &f) {
        // On refusal the fields keep the user's input, so it can be corrected and saved again.
        fehler_ = f.meldung();
        emit geaendert();
        return false;
    }
    return true;
}

} // namespace kontorello::ui
