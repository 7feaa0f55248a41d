#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kontorello::domain {

// Builds a ZIP archive (deflate, UTF-8 names, fixed entry times for reproducible bytes), in
// memory or straight into a file. Used by the backup and the export packages.
class ZipSchreiber {
public:
    // In memory; `zeitpunkt` becomes every entry's modification time.
    explicit ZipSchreiber(QDateTime zeitpunkt);
    // Into `zielDatei`: the archive is written to a temporary file beside it and renamed over
    // the target only when complete, so a failure never leaves a half file under that name.
    ZipSchreiber(const QString &zielDatei, QDateTime zeitpunkt);
    ~ZipSchreiber();
    ZipSchreiber(const ZipSchreiber &) = delete;
    ZipSchreiber &operator=(const ZipSchreiber &) = delete;

    // Adds one entry from memory; throws SpeicherFehler when libzip refuses it.
    void hinzufuegen(const QString &name, const QByteArray &inhalt);
    // Adds one entry read from disk only while the archive is written (nothing held in memory).
    void hinzufuegenDatei(const QString &name, const QString &quelle);
    // Writes the archive. Returns its bytes for an in-memory archive, nothing for a file.
    QByteArray fertig();

private:
    struct Zustand;
    std::unique_ptr<Zustand> z_;
};

// Reads an archive entry by entry, from a file or from memory.
class ZipLeser {
public:
    struct Info {
        QString name;
        bool ordner = false;
        qint64 groesse = 0; // uncompressed size as the archive declares it
    };

    // None when the source is not a readable ZIP.
    static std::unique_ptr<ZipLeser> ausDatei(const QString &pfad);
    static std::unique_ptr<ZipLeser> ausBytes(const QByteArray &bytes);
    ~ZipLeser();

    const QList<Info> &eintraege() const { return eintraege_; }
    qint64 summeEntpackt() const;
    // The whole entry; none when it cannot be read or is larger than `maxBytes`.
    std::optional<QByteArray> lies(int index, qint64 maxBytes = qint64(256) * 1024 * 1024) const;
    // Streams the entry into a file; throws SpeicherFehler on any read or write error.
    void entpackeNach(int index, const QString &zielDatei) const;

private:
    ZipLeser() = default;
    struct Zustand;
    std::unique_ptr<Zustand> z_;
    QList<Info> eintraege_;
    friend struct ZipLeserBauer;
};

// One entry of an archive read back whole.
struct ZipEintrag {
    QString name;
    bool ordner = false;
    QByteArray inhalt;
};

// Reads every entry of the archive into memory. None when the bytes are not a readable ZIP or
// the entries would unpack beyond `maxBytes` in total (a guard against archive bombs).
std::optional<QList<ZipEintrag>> leseZip(const QByteArray &bytes,
                                         qint64 maxBytes = qint64(1) * 1024 * 1024 * 1024);

} // namespace kontorello::domain
