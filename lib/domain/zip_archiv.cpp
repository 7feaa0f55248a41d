/*
 * Builds ZIP archives in memory and unpacks them again. The constructor opens an empty growable
 * buffer as a truncating archive, `hinzufuegen` adds entries backed by copies kept in `Zustand`,
 * and `fertig` closes the archive and reads the finished buffer back. Calls must come in that
 * order: once `fertig` has run, the archive pointer is null and any further call throws
 * `SpeicherFehler`. `leseZip` opens the given bytes read-only and unpacks every entry. It checks
 * the declared sizes against a total limit and returns none on the first failure.
 */
#include "domain/zip_archiv.h"

#include "domain/fehler.h"

#include <zip.h>

namespace kontorello::domain {

// State shared by the writer's methods: `quelle` is the buffer the archive writes into, `archiv`
// is non-null only while entries can still be added, and `zeit` is the single modification time
// given to every entry.
struct ZipSchreiber::Zustand {
    zip_source_t* quelle = nullptr;
    zip_t* archiv = nullptr;
    time_t zeit = 0;
    // libzip reads the added buffers only when the archive is closed: keep them alive.
    QList<QByteArray> inhalte;
};

namespace {
// The message combines what failed with libzip's reason, for example "ZIP-Archiv: Abschluss (…)";
// the reason is empty where the writer itself refuses.
[[noreturn]] void zipFehler(const QString& was, const char* grund) {
    throw SpeicherFehler(QStringLiteral("ZIP-Archiv: %1 (%2)").arg(was, QString::fromUtf8(grund)));
}
} // namespace

ZipSchreiber::ZipSchreiber(QDateTime zeitpunkt) : z_(std::make_unique<Zustand>()) {
    z_->zeit = static_cast<time_t>(zeitpunkt.toSecsSinceEpoch());
    zip_error_t fehler;
    zip_error_init(&fehler);
    // A null buffer of length zero gives an empty source that grows as the archive is written into
    // it.
    z_->quelle = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    if (z_->quelle == nullptr)
        zipFehler(QStringLiteral("Puffer anlegen"), zip_error_strerror(&fehler));
    z_->archiv = zip_open_from_source(z_->quelle, ZIP_TRUNCATE, &fehler);
    // No archive holds the source at this point, so it is freed here and marked null before
    // throwing.
    if (z_->archiv == nullptr) {
        zip_source_free(z_->quelle);
        z_->quelle = nullptr;
        zipFehler(QStringLiteral("Archiv anlegen"), zip_error_strerror(&fehler));
    }
    // The buffer must outlive zip_close so that its bytes can be read afterwards.
    zip_source_keep(z_->quelle);
}

// Reached without `fertig`, the open archive is discarded without writing; the kept source is
// freed in both cases.
ZipSchreiber::~ZipSchreiber() {
    if (z_->archiv != nullptr)
        zip_discard(z_->archiv);
    if (z_->quelle != nullptr)
        zip_source_free(z_->quelle);
}

void ZipSchreiber::hinzufuegen(const QString& name, const QByteArray& inhalt) {
    if (z_->archiv == nullptr)
        zipFehler(QStringLiteral("bereits abgeschlossen"), "");
    // libzip is handed the copy kept in `inhalte`, not the caller's array, because it reads the
    // bytes only at `zip_close`.
    z_->inhalte.append(inhalt);
    const QByteArray& gehalten = z_->inhalte.last();
    zip_source_t* s = zip_source_buffer(z_->archiv, gehalten.constData(),
                                        static_cast<zip_uint64_t>(gehalten.size()), 0);
    if (s == nullptr)
        zipFehler(name, zip_strerror(z_->archiv));
    // With `ZIP_FL_OVERWRITE`, adding a name a second time replaces the earlier entry instead of
    // failing.
    const zip_int64_t index =
        zip_file_add(z_->archiv, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // The source was not taken by the archive, so it is freed here.
    if (index < 0) {
        zip_source_free(s);
        zipFehler(name, zip_strerror(z_->archiv));
    }
    // Every entry gets the same time from the constructor; the result of this call is not checked.
    zip_file_set_mtime(z_->archiv, static_cast<zip_uint64_t>(index), z_->zeit, 0);
}

QByteArray ZipSchreiber::fertig() {
    if (z_->archiv == nullptr)
        zipFehler(QStringLiteral("bereits abgeschlossen"), "");
    // If closing fails, `archiv` stays set, so the destructor still discards it.
    if (zip_close(z_->archiv) != 0)
        zipFehler(QStringLiteral("Abschluss"), zip_strerror(z_->archiv));
    z_->archiv = nullptr;
    QByteArray bytes;
    // The buffer's size is learnt by seeking to the end, then it is rewound and read in one go; a
    // short read clears `bytes`.
    if (zip_source_open(z_->quelle) == 0) {
        zip_source_seek(z_->quelle, 0, SEEK_END);
        const zip_int64_t groesse = zip_source_tell(z_->quelle);
        zip_source_seek(z_->quelle, 0, SEEK_SET);
        if (groesse > 0) {
            bytes.resize(static_cast<qsizetype>(groesse));
            const zip_int64_t gelesen =
                zip_source_read(z_->quelle, bytes.data(), static_cast<zip_uint64_t>(groesse));
            if (gelesen != groesse)
                bytes.clear();
        }
        zip_source_close(z_->quelle);
    }
    // The entry copies are only needed until the close has read them.
    z_->inhalte.clear();
    // An empty result covers a source that would not open, a zero size and a short read alike.
    if (bytes.isEmpty())
        zipFehler(QStringLiteral("Archiv lesen"), "leer");
    return bytes;
}

std::optional<QList<ZipEintrag>> leseZip(const QByteArray& bytes, qint64 maxBytes) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    // The source reads the caller's bytes in place (free flag 0), so they are neither copied nor
    // freed by libzip.
    zip_source_t* quelle = zip_source_buffer_create(bytes.constData(),
                                                    static_cast<zip_uint64_t>(bytes.size()), 0, &fehler);
    if (quelle == nullptr)
        return std::nullopt;
    zip_t* archiv = zip_open_from_source(quelle, ZIP_RDONLY, &fehler);
    if (archiv == nullptr) {
        zip_source_free(quelle);
        return std::nullopt;
    }
    QList<ZipEintrag> eintraege;
    qint64 summe = 0;
    bool ok = true;
    const zip_int64_t anzahl = zip_get_num_entries(archiv, 0);
    // The loop stops at the first failing entry, and the entries read so far are thrown away with
    // it.
    for (zip_int64_t i = 0; ok && i < anzahl; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archiv, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            ok = false;
            break;
        }
        ZipEintrag e;
        e.name = QString::fromUtf8(st.name);
        // A name ending in '/' marks a folder, whose content is never read.
        e.ordner = e.name.endsWith(QLatin1Char('/'));
        summe += static_cast<qint64>(st.size);
        // Declared sizes add up before any reading, folders included. With the default of 8 GiB,
        // three entries of 3 GiB each stop at the third, at 9 GiB. A single size is also capped at
        // half of the largest `qsizetype` so that `resize` can hold it.
        if (summe > maxBytes || st.size > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2)) {
            ok = false;
            break;
        }
        if (!e.ordner && st.size > 0) {
            zip_file_t* datei = zip_fopen_index(archiv, static_cast<zip_uint64_t>(i), 0);
            if (datei == nullptr) {
                ok = false;
                break;
            }
            e.inhalt.resize(static_cast<qsizetype>(st.size));
            const zip_int64_t gelesen = zip_fread(datei, e.inhalt.data(), st.size);
            zip_fclose(datei);
            // An entry that yields fewer bytes than declared fails the whole archive.
            if (gelesen < 0 || static_cast<zip_uint64_t>(gelesen) != st.size)
                ok = false;
        }
        eintraege.append(std::move(e));
    }
    zip_discard(archiv);
    if (!ok)
        return std::nullopt;
    return eintraege;
}

} // namespace kontorello::domain
