#pragma once

#include "domain/geheimnisse.h"

#include <QObject>
#include <functional>
#include <optional>

namespace kontorello::plattform {

// The credential store of the operating system (Windows Credential Manager, Secret Service)
// through QtKeychain, under the service name "Kontorello".
//
// The asynchronous calls run the keychain job on the calling thread's event loop and hand the
// outcome to a callback; the UI thread uses them. The synchronous Geheimnisspeicher methods
// wait in a local event loop and are meant for worker threads only.
class Schluesselbund : public domain::Geheimnisspeicher {
public:
    explicit Schluesselbund(QString dienst = QStringLiteral("Kontorello"));

    // Outcome of a keychain job: `fehler` is set on failure (never containing the secret).
    struct Ergebnis {
        std::optional<QString> wert;
        std::optional<QString> fehler;
    };
    using Rueckmeldung = std::function<void(const Ergebnis &)>;

    void liesAsync(const QString &schluessel, QObject *kontext, Rueckmeldung fertig) const;
    void schreibeAsync(const QString &schluessel, const QString &wert, QObject *kontext,
                       Rueckmeldung fertig) const;
    void loescheAsync(const QString &schluessel, QObject *kontext, Rueckmeldung fertig) const;

    std::optional<QString> lesen(const QString &schluessel) override;
    void schreiben(const QString &schluessel, const QString &wert) override;
    void loeschen(const QString &schluessel) override;

private:
    QString dienst_;
};

} // namespace kontorello::plattform
