#pragma once

#include <QString>
#include <stdexcept>

namespace kontorello::domain {

// Base of every domain refusal: carries the German message that a screen shows as it is.
class Fehler : public std::runtime_error {
public:
    explicit Fehler(const QString &meldung)
        : std::runtime_error(meldung.toStdString()), meldung_(meldung) {}
    const QString &meldung() const { return meldung_; }

private:
    QString meldung_;
};

// A store file or folder could not be read or written.
class SpeicherFehler : public Fehler {
public:
    using Fehler::Fehler;
};

// An argument the operation cannot work with (for example a target inside the source).
class UngueltigesArgument : public Fehler {
public:
    using Fehler::Fehler;
};

// The state of the world forbids the operation (for example a non-empty target folder).
class Zustandsfehler : public Fehler {
public:
    using Fehler::Fehler;
};

} // namespace kontorello::domain
