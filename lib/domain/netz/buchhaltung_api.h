#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/geheimnisse.h"
#include "domain/netz/netzoptionen.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kontorello::domain {

// Outcome of one upload to the accounting service.
struct UebertragungsErgebnis {
    bool ok = false;
    QString meldung;
};

// Uploads a document into the voucher inbox of the accounting service through its public API
// (a multipart POST with a bearer key, HTTPS only).
class Buchhaltungsupload {
public:
    static QString standardBasis() { return QStringLiteral("https://api.lexoffice.io"); }

    // `basis` is the API base address; the upload goes to basis + "/v1/files".
    explicit Buchhaltungsupload(QString apiSchluessel, QString basis = standardBasis(),
                                Netzoptionen optionen = {});

    QString endpunkt() const { return basis_ + QStringLiteral("/v1/files"); }

    // Blocks until the answer is in: call it off the UI thread. Never throws.
    UebertragungsErgebnis sendeBeleg(const QString &dateiname, const QByteArray &bytes) const;

private:
    QString schluessel_;
    QString basis_;
    Netzoptionen optionen_;
};

// The user's message for an HTTP status of the upload.
UebertragungsErgebnis uebertragungsergebnis(long status);

// The accounting settings: the import mailbox address (preferences) and the API key
// (credential store only). Reading never throws; an empty value counts as none.
std::optional<QString> gespeicherterApiSchluessel(Geheimnisspeicher &geheimnisse);
std::optional<QString> gespeicherteBuchhaltungsMail(const Einstellungen &einstellungen);
// Stores the trimmed address and the trimmed key; an empty key removes the stored one.
void speichereUebergabeEinstellungen(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse,
                                     const QString &adresse, const QString &apiSchluessel);

} // namespace kontorello::domain
