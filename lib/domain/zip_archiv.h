#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace kontorello::domain {

// Builds a ZIP archive in memory (deflate, UTF-8 names, fixed entry times for reproducible
// bytes). Used by the backup and the export packages.
class ZipSchreiber {
public:
    // `zeitpunkt` becomes every entry's modification time.
    explicit ZipSchreiber(QDateTime zeitpunkt);
    ~ZipSchreiber();
    ZipSchreiber(const ZipSchreiber&) = delete;
    ZipSchreiber& operator=(const ZipSchreiber&) = delete;

    // Adds one file entry; throws SpeicherFehler when libzip refuses it.
    void hinzufuegen(const QString& name, const QByteArray& inhalt);
    // Closes the archive and returns its bytes; the writer is spent afterwards.
    QByteArray fertig();

private:
    struct Zustand;
    std::unique_ptr<Zustand> z_;
};

// One entry of an archive read back.
struct ZipEintrag {
    QString name;
    bool ordner = false;
    QByteArray inhalt;
};

// Reads every entry of the archive. None when the bytes are not a readable ZIP or an entry
// would unpack beyond `maxBytes` in total (a guard against archive bombs).
std::optional<QList<ZipEintrag>> leseZip(const QByteArray& bytes,
                                         qint64 maxBytes = qint64(8) * 1024 * 1024 * 1024);

} // namespace kontorello::domain
