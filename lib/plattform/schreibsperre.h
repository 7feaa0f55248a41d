#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace kontorello::plattform {

// Keeps a second running instance from writing the same data folder: two writers would
// overwrite each other's records.
class Schreibsperre {
public:
    // Takes the lock of `ordner`, giving up any lock held before. False when another running
    // program holds it.
    bool sperre(const QString &ordner);
    void freigeben();
    QString ordner() const { return ordner_; }

    static QString meldungBelegt(const QString &ordner);

private:
    std::unique_ptr<QLockFile> datei_;
    QString ordner_;
};

} // namespace kontorello::plattform
