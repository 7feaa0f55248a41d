#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/rechnung/modell.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kontorello::domain {

// The user's own company data for every outgoing document, kept in the preferences store;
// the logo lies beside it as "logo.bild" in the data folder.
struct Verkaeuferprofil {
    QString name;                  // "profil_name"
    QString strasse;               // "profil_strasse"
    QString plz;                   // "profil_plz"
    QString ort;                   // "profil_ort"
    QString ustId;                 // "profil_ustid"
    QString steuernummer;          // "profil_steuernummer"
    QString iban;                  // "profil_iban"
    QString email;                 // "profil_email"
    QString telefon;               // "profil_telefon"
    bool kleinunternehmer = false; // "profil_klein"

    // Missing keys read as empty strings and false. Store failures pass through.
    static Verkaeuferprofil laden(const Einstellungen &einstellungen);
    // Writes all ten keys.
    void speichere(Einstellungen &einstellungen) const;

    // Name, full address and at least one tax identifier are filled in.
    bool vollstaendig() const;
    // The seller party (BG-4) of an invoice; empty contact and tax fields become absent.
    Partei alsPartei() const;

    // The logo bytes in the data folder; none when missing or unreadable.
    static std::optional<QByteArray> ladeLogo(const QString &datenordner);
    // Replaces the logo, flushed to disk. Throws SpeicherFehler.
    static void speichereLogo(const QString &datenordner, const QByteArray &bytes);
    // Removes the logo if there is one. Throws SpeicherFehler when it cannot be removed.
    static void loescheLogo(const QString &datenordner);

    friend bool operator==(const Verkaeuferprofil &, const Verkaeuferprofil &) = default;
};

} // namespace kontorello::domain
