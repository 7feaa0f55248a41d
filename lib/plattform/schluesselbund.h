#pragma once

#include "domain/basis/geheimnisse.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace kontorello::plattform {

// The credential store of the operating system (Windows Credential Manager, Secret Service)
// through QtKeychain, under the service name "Kontorello".
//
// The asynchronous calls run the keychain job on the calling thread's event loop and hand the
// outcome to a callback; the UI thread uses them. The synchronous Geheimnisspeicher methods
// block until the job is done and are meant for worker threads: they hand the job to the
// thread that created this object, whose event loop must be running.
class Schluesselbund : public domain::Geheimnisspeicher {
public:
    explicit Schluesselbund(QString dienst = QStringLiteral("Kontorello"));
    ~Schluesselbund() override;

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
    using Auftrag = std::function<void(QObject *, Rueckmeldung)>;
    Ergebnis warte(const Auftrag &auftrag) const;

    QString dienst_;
    std::unique_ptr<QObject> anker_; // lives in the owner thread
};

} // namespace kontorello::plattform
