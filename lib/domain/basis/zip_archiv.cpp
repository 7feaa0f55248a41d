/*
 * Wraps libzip to build ZIP archives and read them back, turning libzip's failures into
 * SpeicherFehler. ZipSchreiber keeps its handles, the fixed entry time and the added buffers in a
 * Zustand. Entries are added, then fertig closes the archive, after which every further call
 * throws. ZipLeser is built only through ZipLeserBauer, which lists each entry's name, declared
 * size and folder flag up front; lies and entpackeNach then open entries by that index. leseZip
 * joins both under a limit on the total unpacked size.
 */
#include "domain/basis/zip_archiv.h"

#include "domain/basis/fehler.h"

#include <QDir>
#include <QFile>
#include <zip.h>

namespace kontorello::domain {

namespace {
[[noreturn]] void zipFehler(const QString &was, const QString &grund) {
    throw SpeicherFehler(QStringLiteral("ZIP-Archiv: %1 (%2)").arg(was, grund));
}
QString text(const char *c) {
    return QString::fromUtf8(c);
}
} // namespace

// ---------------------------------------------------------------------------------------------

struct ZipSchreiber::Zustand {
    // Null for a file target. When set, the writer holds its own reference (see zip_source_keep),
    // which the destructor drops.
    zip_source_t *puffer = nullptr; // only for the in-memory archive
    zip_t *archiv = nullptr;
    time_t zeit = 0;
    QString ziel;
    // libzip reads added buffers only when the archive is written: keep them alive until then.
    QList<QByteArray> inhalte;
};

ZipSchreiber::ZipSchreiber(QDateTime zeitpunkt) : z_(std::make_unique<Zustand>()) {
    z_->zeit = static_cast<time_t>(zeitpunkt.toSecsSinceEpoch());
    zip_error_t fehler;
    zip_error_init(&fehler);
    z_->puffer = zip_source_buffer_create(nullptr, 0, 0, &fehler);
    if (z_->puffer == nullptr)
        zipFehler(QStringLiteral("Puffer anlegen"), text(zip_error_strerror(&fehler)));
    z_->archiv = zip_open_from_source(z_->puffer, ZIP_TRUNCATE, &fehler);
    if (z_->archiv == nullptr) {
        // A source that zip_open_from_source rejects still belongs to the caller, so it is freed
        // here before throwing.
        zip_source_free(z_->puffer);
        z_->puffer = nullptr;
        zipFehler(QStringLiteral("Archiv anlegen"), text(zip_error_strerror(&fehler)));
    }
    // The buffer must outlive zip_close so that its bytes can be read afterwards.
    zip_source_keep(z_->puffer);
}

ZipSchreiber::ZipSchreiber(const QString &zielDatei, QDateTime zeitpunkt)
    : z_(std::make_unique<Zustand>()) {
    z_->zeit = static_cast<time_t>(zeitpunkt.toSecsSinceEpoch());
    z_->ziel = zielDatei;
    // zip_open reports failure as a plain code; it is wrapped into a zip_error_t only to get
    // libzip's text for it.
    int fehlercode = 0;
    // libzip writes into a temporary file beside the target and renames it in zip_close.
    z_->archiv =
        zip_open(QFile::encodeName(zielDatei).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehlercode);
    if (z_->archiv == nullptr) {
        zip_error_t fehler;
        zip_error_init_with_code(&fehler, fehlercode);
        const QString grund = text(zip_error_strerror(&fehler));
        zip_error_fini(&fehler);
        zipFehler(QDir::toNativeSeparators(zielDatei), grund);
    }
}

// An archive still open here was never finished. zip_discard drops every addition, so for a file
// target nothing is renamed over the target.
ZipSchreiber::~ZipSchreiber() {
    if (z_->archiv != nullptr)
        zip_discard(z_->archiv);
    if (z_->puffer != nullptr)
        zip_source_free(z_->puffer);
}

void ZipSchreiber::hinzufuegen(const QString &name, const QByteArray &inhalt) {
    if (z_->archiv == nullptr)
        zipFehler(name, QStringLiteral("Archiv bereits abgeschlossen"));
    // The copy shares the caller's data and stays in inhalte until fertig, because libzip reads it
    // only then. Growing the list moves the QByteArray objects but not the bytes they point to.
    z_->inhalte.append(inhalt);
    const QByteArray &gehalten = z_->inhalte.last();
    // The final 0 tells libzip not to free the data, which belongs to inhalte.
    zip_source_t *s = zip_source_buffer(z_->archiv, gehalten.constData(),
                                        static_cast<zip_uint64_t>(gehalten.size()), 0);
    if (s == nullptr)
        zipFehler(name, text(zip_strerror(z_->archiv)));
    const zip_int64_t index =
        zip_file_add(z_->archiv, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(s);
        zipFehler(name, text(zip_strerror(z_->archiv)));
    }
    // Every entry gets the time given to the constructor, so building the same content twice
    // yields the same bytes.
    zip_file_set_mtime(z_->archiv, static_cast<zip_uint64_t>(index), z_->zeit, 0);
}

void ZipSchreiber::hinzufuegenDatei(const QString &name, const QString &quelle) {
    if (z_->archiv == nullptr)
        zipFehler(name, QStringLiteral("Archiv bereits abgeschlossen"));
    // Offset 0 and length -1 take the whole file; its contents are read only when fertig closes
    // the archive.
    zip_source_t *s = zip_source_file(z_->archiv, QFile::encodeName(quelle).constData(), 0, -1);
    if (s == nullptr)
        zipFehler(QDir::toNativeSeparators(quelle), text(zip_strerror(z_->archiv)));
    const zip_int64_t index =
        zip_file_add(z_->archiv, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(s);
        zipFehler(name, text(zip_strerror(z_->archiv)));
    }
    zip_file_set_mtime(z_->archiv, static_cast<zip_uint64_t>(index), z_->zeit, 0);
}

QByteArray ZipSchreiber::fertig() {
    if (z_->archiv == nullptr)
        zipFehler(QStringLiteral("Abschluss"), QStringLiteral("Archiv bereits abgeschlossen"));
    // After a failed close the handle is still valid, so its error text is taken before
    // zip_discard. Nulling the handle keeps the destructor from discarding it again and makes
    // later calls throw.
    if (zip_close(z_->archiv) != 0) {
        const QString grund = text(zip_strerror(z_->archiv));
        zip_discard(z_->archiv);
        z_->archiv = nullptr;
        zipFehler(z_->ziel.isEmpty() ? QStringLiteral("Abschluss")
                                     : QDir::toNativeSeparators(z_->ziel),
                  grund);
    }
    // A successful zip_close has freed the handle itself, and libzip has read the held buffers, so
    // they can go.
    z_->archiv = nullptr;
    z_->inhalte.clear();
    if (z_->puffer == nullptr)
        return {};
    QByteArray bytes;
    // The kept memory source now holds the finished archive. Its size is found by seeking to the
    // end, then all of it is read from the start. A short read clears the bytes, and an empty
    // result of any kind throws.
    if (zip_source_open(z_->puffer) == 0) {
        zip_source_seek(z_->puffer, 0, SEEK_END);
        const zip_int64_t groesse = zip_source_tell(z_->puffer);
        zip_source_seek(z_->puffer, 0, SEEK_SET);
        if (groesse > 0) {
            bytes.resize(static_cast<qsizetype>(groesse));
            if (zip_source_read(z_->puffer, bytes.data(), static_cast<zip_uint64_t>(groesse)) !=
                groesse)
                bytes.clear();
        }
        zip_source_close(z_->puffer);
    }
    if (bytes.isEmpty())
        zipFehler(QStringLiteral("Archiv lesen"), QStringLiteral("leer"));
    return bytes;
}

// ---------------------------------------------------------------------------------------------

struct ZipLeser::Zustand {
    zip_t *archiv = nullptr;
    QByteArray bytes; // the source of an in-memory archive, kept alive while it is read
};

// A friend of ZipLeser, so it can use the private constructor and fill the entry list. A single
// entry that lacks a name or size, or that declares more than a quarter of qint64's range, makes
// the whole archive count as unreadable (nullptr).
struct ZipLeserBauer {
    static std::unique_ptr<ZipLeser> baue(zip_t *archiv, QByteArray bytes) {
        std::unique_ptr<ZipLeser> leser(new ZipLeser);
        leser->z_ = std::make_unique<ZipLeser::Zustand>();
        leser->z_->archiv = archiv;
        leser->z_->bytes = std::move(bytes);
        const zip_int64_t anzahl = zip_get_num_entries(archiv, 0);
        for (zip_int64_t i = 0; i < anzahl; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // ZIP_FL_ENC_GUESS has libzip decode each name and hand it back as UTF-8, which
            // fromUtf8 then reads.
            if (zip_stat_index(archiv, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
                !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) ||
                st.size > zip_uint64_t(std::numeric_limits<qint64>::max() / 4))
                return nullptr;
            ZipLeser::Info info;
            info.name = QString::fromUtf8(st.name);
            info.ordner = info.name.endsWith(QLatin1Char('/'));
            info.groesse = static_cast<qint64>(st.size);
            leser->eintraege_.append(info);
        }
        return leser;
    }
};

std::unique_ptr<ZipLeser> ZipLeser::ausDatei(const QString &pfad) {
    int fehler = 0;
    zip_t *archiv = zip_open(QFile::encodeName(pfad).constData(), ZIP_RDONLY, &fehler);
    if (archiv == nullptr)
        return nullptr;
    auto leser = ZipLeserBauer::baue(archiv, {});
    if (!leser)
        zip_discard(archiv);
    return leser;
}

std::unique_ptr<ZipLeser> ZipLeser::ausBytes(const QByteArray &bytes) {
    zip_error_t fehler;
    zip_error_init(&fehler);
    // The reader keeps its own copy of the (implicitly shared) bytes alive.
    QByteArray gehalten = bytes;
    // The memory source points into gehalten without owning it (final 0). Moving gehalten into the
    // reader's Zustand keeps those bytes at the same address for as long as the archive is read.
    zip_source_t *quelle = zip_source_buffer_create(
        gehalten.constData(), static_cast<zip_uint64_t>(gehalten.size()), 0, &fehler);
    if (quelle == nullptr)
        return nullptr;
    zip_t *archiv = zip_open_from_source(quelle, ZIP_RDONLY, &fehler);
    if (archiv == nullptr) {
        zip_source_free(quelle);
        return nullptr;
    }
    auto leser = ZipLeserBauer::baue(archiv, std::move(gehalten));
    if (!leser)
        zip_discard(archiv);
    return leser;
}

ZipLeser::~ZipLeser() {
    if (z_ && z_->archiv != nullptr)
        zip_discard(z_->archiv);
}

// Adds up the sizes the archive declares, not the sizes actually stored. leseZip compares this sum
// with its limit before anything is unpacked.
qint64 ZipLeser::summeEntpackt() const {
    qint64 summe = 0;
    for (const Info &i : eintraege_)
        summe += i.groesse;
    return summe;
}

std::optional<QByteArray> ZipLeser::lies(int index, qint64 maxBytes) const {
    // index must lie within eintraege(). Folders and empty entries return an empty array without
    // opening anything. Otherwise exactly the declared size is read, and any other count read back
    // yields none.
    const Info &info = eintraege_.at(index);
    if (info.groesse > maxBytes)
        return std::nullopt;
    QByteArray inhalt;
    if (info.ordner || info.groesse == 0)
        return inhalt;
    zip_file_t *datei = zip_fopen_index(z_->archiv, static_cast<zip_uint64_t>(index), 0);
    if (datei == nullptr)
        return std::nullopt;
    inhalt.resize(static_cast<qsizetype>(info.groesse));
    const zip_int64_t gelesen =
        zip_fread(datei, inhalt.data(), static_cast<zip_uint64_t>(info.groesse));
    zip_fclose(datei);
    if (gelesen != info.groesse)
        return std::nullopt;
    return inhalt;
}

void ZipLeser::entpackeNach(int index, const QString &zielDatei) const {
    const Info &info = eintraege_.at(index);
    zip_file_t *datei = zip_fopen_index(z_->archiv, static_cast<zip_uint64_t>(index), 0);
    if (datei == nullptr)
        zipFehler(info.name, text(zip_strerror(z_->archiv)));
    QFile ziel(zielDatei);
    if (!ziel.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(datei);
        throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(zielDatei), ziel.errorString()));
    }
    // Copies in 64 KiB chunks until zip_fread returns 0, so an entry of any size never sits whole
    // in memory.
    QByteArray puffer(1 << 16, Qt::Uninitialized);
    qint64 summe = 0;
    for (;;) {
        const zip_int64_t n =
            zip_fread(datei, puffer.data(), static_cast<zip_uint64_t>(puffer.size()));
        if (n < 0) {
            const QString grund = text(zip_file_strerror(datei));
            zip_fclose(datei);
            zipFehler(info.name, grund);
        }
        if (n == 0)
            break;
        summe += n;
        // Never more than the archive declared: a lying header cannot fill the disk.
        if (summe > info.groesse || ziel.write(puffer.constData(), n) != n) {
            zip_fclose(datei);
            zipFehler(info.name, QStringLiteral("Schreibfehler oder falsche Größe"));
        }
    }
    zip_fclose(datei);
    // flush pushes QFile's buffered bytes out so that a late write error shows in error(); the
    // file itself is closed when ziel goes out of scope.
    ziel.flush();
    if (ziel.error() != QFileDevice::NoError)
        throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                 .arg(QDir::toNativeSeparators(zielDatei), ziel.errorString()));
}

// Example: three entries declaring 400 MiB each sum to 1200 MiB, above the default of 1024 MiB, so
// none is returned before any entry is read. Each call to lies also caps its own entry at
// maxBytes.
std::optional<QList<ZipEintrag>> leseZip(const QByteArray &bytes, qint64 maxBytes) {
    const auto leser = ZipLeser::ausBytes(bytes);
    if (!leser || leser->summeEntpackt() > maxBytes)
        return std::nullopt;
    QList<ZipEintrag> eintraege;
    for (int i = 0; i < leser->eintraege().size(); ++i) {
        const auto &info = leser->eintraege()[i];
        auto inhalt = leser->lies(i, maxBytes);
        if (!inhalt)
            return std::nullopt;
        eintraege.append({info.name, info.ordner, std::move(*inhalt)});
    }
    return eintraege;
}

} // namespace kontorello::domain
