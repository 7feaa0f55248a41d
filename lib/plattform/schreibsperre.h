#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kontorello::plattform {

// Keeps a second running instance from writing the same data folder: two writers would
// overwrite each other's records.
class Schreibsperre {
public:
    // Why the last sperre() failed.
    enum class Grund {
        keiner,
        belegt,            // another running program holds the folder
        fehlt,             // the folder does not exist (or is no folder)
        nichtBeschreibbar, // the folder cannot be written
    };

    // Takes the lock of `ordner`, giving up any lock held before. False when another running
    // program holds it or the folder cannot take a lock; grund() and meldung() say which. A
    // lock left by a process that no longer runs is taken over at once.
    bool sperre(const QString &ordner);
    void freigeben();
    QString ordner() const { return ordner_; }
    Grund grund() const { return grund_; }
    // The German text for the last failure of sperre(ordner).
    QString meldung(const QString &ordner) const;

    static QString meldungBelegt(const QString &ordner);

private:
    std::unique_ptr<QLockFile> datei_;
    QString ordner_;
    Grund grund_ = Grund::keiner;
};

} // namespace kontorello::plattform
