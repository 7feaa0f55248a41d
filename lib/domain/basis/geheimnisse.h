#pragma once

#include "domain/basis/fehler.h"

#include <QMap>
#include <QString>
#include <optional>

namespace kontorello::domain {

// Keys of the secrets the program keeps in the operating system's credential store.
inline constexpr const char *versandPasswortSchluessel = "versand_passwort";
inline constexpr const char *postfachPasswortSchluessel = "postfach_passwort";
inline constexpr const char *lexofficeSchluessel = "lexoffice_api_key";

// Read, write and delete secrets by key in a credential store. Failures throw SpeicherFehler
// with a message that never contains the secret itself.
class Geheimnisspeicher {
public:
    virtual ~Geheimnisspeicher() = default;
    // None when nothing is stored under the key.
    virtual std::optional<QString> lesen(const QString &schluessel) = 0;
    virtual void schreiben(const QString &schluessel, const QString &wert) = 0;
    // Deleting a key that holds nothing is no error.
    virtual void loeschen(const QString &schluessel) = 0;
};

// Secrets held in memory only, for tests and the command-line tool.
class SpeicherGeheimnisse : public Geheimnisspeicher {
public:
    std::optional<QString> lesen(const QString &s) override {
        if (gesperrt)
            throw SpeicherFehler(QStringLiteral("Der Schlüsselbund ist nicht erreichbar."));
        const auto it = werte_.constFind(s);
        if (it == werte_.constEnd())
            return std::nullopt;
        return *it;
    }
    void schreiben(const QString &s, const QString &w) override {
        if (gesperrt)
            throw SpeicherFehler(QStringLiteral("Der Schlüsselbund ist nicht erreichbar."));
        werte_.insert(s, w);
    }
    void loeschen(const QString &s) override {
        if (gesperrt)
            throw SpeicherFehler(QStringLiteral("Der Schlüsselbund ist nicht erreichbar."));
        werte_.remove(s);
    }

    // Lets tests play an unreachable credential store.
    bool gesperrt = false;

private:
    QMap<QString, QString> werte_;
};

} // namespace kontorello::domain
