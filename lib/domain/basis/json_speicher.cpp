/*
 * Writes store files and forces them to disk, either straight into the target or through a new
 * temporary file that is then moved to its name. It also reads JSON store files back, with helpers
 * that check each field's type. Temporary files carry a random ".neu-" suffix that istTempName
 * recognises, so raeumeTempResteAuf and entferneTempDateien can remove leftovers. A process-wide
 * Stoerung hook, set by setzeStoerung, lets tests make each write step meet a chosen errno. Field
 * helpers throw Aufbaufehler naming the field, while file-level failures throw SpeicherFehler
 * naming the path.
 */
#include "domain/basis/json_speicher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <filesystem>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kontorello::domain::json_speicher {

namespace {

// Never returns; every failing write step ends in this SpeicherFehler with the path and the
// reason.
[[noreturn]] void schreibFehler(const QString &pfad, const QString &grund) {
    throw SpeicherFehler(
        QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(pfad, grund));
}

// A function-local static: one hook for the whole process, created on first use and shared by
// gestoert and setzeStoerung.
Stoerung &stoerungHaken() {
    static Stoerung haken;
    return haken;
}

// The errno a test makes the given step meet, 0 for none.
int gestoert(const QString &pfad, Schreibschritt schritt) {
    const Stoerung &haken = stoerungHaken();
    return haken ? haken(pfad, schritt) : 0;
}

// Names of one fixed temporary file per store file, as older versions wrote them.
bool istAlterTempName(const QString &name) {
    return name.endsWith(QLatin1String(".json.tmp")) || name.endsWith(QLatin1String(".xml.tmp")) ||
           name.endsWith(QLatin1String(".pdf.tmp"));
}

// Six characters drawn from the 62 letters and digits, e.g. "a.json.neu-Ab3xY9.tmp". The added
// suffix is always 15 characters long, which istTempName and entferneTempDateien rely on.
QString neuerTempName(const QString &pfad) {
    static const char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = pfad + QStringLiteral(".neu-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(zeichen[QRandomGenerator::global()->bounded(62)]);
    return name + QStringLiteral(".tmp");
}

// A name another writer holds is skipped; this many taken names in a row mean something else
// is wrong.
constexpr int tempVersuche = 100;

#ifdef Q_OS_WIN
// Windows path: writes through QFile and forces the data to disk with _commit on its handle. The
// file is closed when datei goes out of scope.
void schreibeUndSynchronisiere(const QString &pfad, const QByteArray &inhalt, QString *temp) {
    if (const int f = gestoert(pfad, Schreibschritt::anlegen))
        schreibFehler(pfad, grundAus(f));
    QFile datei;
    if (temp == nullptr) {
        datei.setFileName(pfad);
        if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
            schreibFehler(pfad, datei.errorString());
    } else {
        // NewOnly refuses an existing name. If the failed name still exists, another writer holds
        // it and a new name is tried. Otherwise the failure has another cause and is reported at
        // once, as is the hundredth taken name.
        for (int versuch = 0; !datei.isOpen(); ++versuch) {
            const QString name = neuerTempName(pfad);
            datei.setFileName(name);
            if (datei.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                *temp = name;
            else if (!QFileInfo::exists(name) || versuch + 1 == tempVersuche)
                schreibFehler(pfad, datei.errorString());
        }
    }
    if (const int f = gestoert(pfad, Schreibschritt::schreiben))
        schreibFehler(pfad, grundAus(f));
    if (datei.write(inhalt) != inhalt.size() || !datei.flush())
        schreibFehler(pfad, datei.errorString());
    if (const int f = gestoert(pfad, Schreibschritt::synchronisieren))
        schreibFehler(pfad, grundAus(f));
    if (_commit(datei.handle()) != 0)
        schreibFehler(pfad, grundAus(errno));
}
#else
// Opens `pfad` itself, or with `temp` a new file under a unique temporary name, which `temp`
// receives only once the file is ours: a name another writer holds is never touched.
int oeffneZumSchreiben(const QString &pfad, QString *temp) {
    if (const int f = gestoert(pfad, Schreibschritt::anlegen))
        schreibFehler(pfad, grundAus(f));
    if (temp == nullptr) {
        // Direct mode truncates and overwrites the target in place. O_CLOEXEC keeps the descriptor
        // out of child processes.
        const int fd = ::open(QFile::encodeName(pfad).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            schreibFehler(pfad, grundAus(errno));
        return fd;
    }
    // O_EXCL makes creation fail with EEXIST when the name exists, so only names taken by others
    // are retried. Any other errno is reported at once, and after 100 taken names the EEXIST
    // message is thrown.
    for (int versuch = 0; versuch < tempVersuche; ++versuch) {
        const QString name = neuerTempName(pfad);
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *temp = name;
            return fd;
        }
        if (errno != EEXIST)
            schreibFehler(pfad, grundAus(errno));
    }
    schreibFehler(pfad, grundAus(EEXIST));
}

// Plain POSIX calls: their errno names the real cause (a full disk shows up in write, fsync or
// close), where a buffered QFile may report only "Unknown error".
void schreibeUndSynchronisiere(const QString &pfad, const QByteArray &inhalt, QString *temp) {
    const int fd = oeffneZumSchreiben(pfad, temp);
    // Closes the descriptor before throwing, so a failed step does not leave it open.
    const auto scheitere = [&](int fehler) {
        ::close(fd);
        schreibFehler(pfad, grundAus(fehler));
    };
    if (const int f = gestoert(pfad, Schreibschritt::schreiben))
        scheitere(f);
    const char *daten = inhalt.constData();
    qsizetype rest = inhalt.size();
    // write may take fewer bytes than asked. The loop advances by what it took, retries after
    // EINTR, and reads a zero return as a full disk.
    while (rest > 0) {
        const ssize_t n = ::write(fd, daten, size_t(rest));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            scheitere(n < 0 ? errno : ENOSPC);
        daten += n;
        rest -= n;
    }
    if (const int f = gestoert(pfad, Schreibschritt::synchronisieren))
        scheitere(f);
    // fsync comes before close and before any rename, so the bytes are on disk before a name
    // points to them.
    if (::fsync(fd) != 0)
        scheitere(errno);
    // close is checked too, but without scheitere, which would close the descriptor a second time.
    if (::close(fd) != 0)
        schreibFehler(pfad, grundAus(errno));
}

// The rename itself is durable only once the folder's entry list is on disk.
void synchronisiereOrdner(const QString &pfad) {
    // Opens the parent folder read-only for fsync. If it cannot be opened, the sync is skipped
    // without an error.
    const int fd = ::open(QFile::encodeName(QFileInfo(pfad).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
#endif

// Moves the finished temporary file to its name; `ersetzen` allows an existing file there.
void benenneUm(const QString &temp, const QString &pfad, bool ersetzen) {
    if (const int f = gestoert(pfad, Schreibschritt::umbenennen))
        schreibFehler(pfad, grundAus(f));
#ifdef Q_OS_WIN
    // QFile::rename refuses to replace; the Win32 move does it in one step.
    const DWORD art = MOVEFILE_WRITE_THROUGH | (ersetzen ? MOVEFILE_REPLACE_EXISTING : 0);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk, which covers
    // what the folder fsync does on the other path.
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(temp).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(pfad).utf16()), art))
        schreibFehler(pfad, QStringLiteral("Umbenennen fehlgeschlagen"));
#else
    const QByteArray von = QFile::encodeName(temp);
    const QByteArray nach = QFile::encodeName(pfad);
    // rename replaces an existing target in one step, so readers see either the old file or the
    // new one.
    if (ersetzen) {
        if (::rename(von.constData(), nach.constData()) != 0)
            schreibFehler(pfad, grundAus(errno));
    } else {
        // link fails when the name exists, so a file filed in the meantime is never replaced.
        if (::link(von.constData(), nach.constData()) != 0)
            schreibFehler(pfad, grundAus(errno));
        ::unlink(von.constData());
    }
    // Runs after both rename and link, so the new entry is made durable in both modes.
    synchronisiereOrdner(pfad);
#endif
}

} // namespace

// A full quota is reported like a full disk. Unlisted codes fall back to the system text from
// strerror in the local encoding.
QString grundAus(int fehlernummer) {
    switch (fehlernummer) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung zum Schreiben.");
    case EEXIST:
        return QStringLiteral("Eine Datei dieses Namens besteht bereits.");
    default:
        return QString::fromLocal8Bit(std::strerror(fehlernummer));
    }
}

// mkpath also creates missing parents, and it succeeds when the folder already exists.
void legeOrdnerAn(const QString &ordner) {
    if (!QDir().mkpath(ordner))
        throw SpeicherFehler(
            QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner));
}

// Direkt writes into the target itself, so a failure midway can leave it half written. The other
// modes leave the target untouched until the temporary file is complete and synced. Only
// ErsetzenUeberTemp may replace an existing target; any other mode fails when the name is taken.
void schreibeDatei(const QString &pfad, const QByteArray &inhalt, Schreibart art) {
    if (art == Schreibart::Direkt) {
        schreibeUndSynchronisiere(pfad, inhalt, nullptr);
        return;
    }
    // temp stays empty until this call has created its temporary file, so the catch never removes
    // a file that belongs to another writer.
    QString temp;
    try {
        schreibeUndSynchronisiere(pfad, inhalt, &temp);
        benenneUm(temp, pfad, art == Schreibart::ErsetzenUeberTemp);
    } catch (const SpeicherFehler &) {
        // A half-written temporary file is of no use to anyone and must not fill the disk.
        if (!temp.isEmpty())
            QFile::remove(temp);
        throw;
    }
}

bool istTempName(const QString &dateiname) {
    // "<name>.neu-" + six letters or digits + ".tmp"
    const qsizetype n = dateiname.size();
    // Needs 15 suffix characters plus at least one before them: n must exceed 15, ".neu-" must
    // start 15 from the end, and ".tmp" must end the name.
    if (n <= 15 || !dateiname.endsWith(QLatin1String(".tmp")) ||
        QStringView(dateiname).mid(n - 15, 5) != QLatin1String(".neu-"))
        return false;
    // Checks the six characters between ".neu-" and ".tmp" against the alphabet neuerTempName
    // draws from.
    for (qsizetype i = n - 10; i < n - 4; ++i) {
        const char16_t c = dateiname.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// Walks the folder tree and deletes regular files with either temporary-name form whose last write
// is at least mindestalter seconds old, returning how many went. A younger file is kept, which
// spares one that a running write may still be filling. An error on one entry skips that entry,
// and an error of the iteration itself ends the walk with the count so far.
int raeumeTempResteAuf(const QString &ordner, qint64 mindestalter) {
    namespace fs = std::filesystem;
    using Uhr = fs::file_time_type::clock;
    const auto jetzt = Uhr::now();
    int entfernt = 0;
    std::error_code fehler;
    // The default options neither follow links into folders nor stop at an unreadable one.
    fs::recursive_directory_iterator it(fs::path(ordner.toStdU16String()),
                                        fs::directory_options::skip_permission_denied, fehler);
    for (const fs::recursive_directory_iterator ende; !fehler && it != ende; it.increment(fehler)) {
        const std::u16string u16 = it->path().filename().u16string();
        const QString name = QString::fromStdU16String(u16);
        std::error_code art;
        // symlink_status describes a link itself, so links count as neither folders nor regular
        // files and are neither followed nor removed.
        const fs::file_status status = it->symlink_status(art);
        if (art)
            continue;
        if (fs::is_directory(status)) {
            // Hidden folders belong to others, e.g. an interrupted restore.
            if (name.startsWith(QLatin1Char('.')))
                it.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(status) || !(istTempName(name) || istAlterTempName(name)))
            continue;
        std::error_code zeit;
        const auto geaendert = it->last_write_time(zeit);
        // Example: with mindestalter 3600, a leftover written ten minutes ago has an age of 600
        // and stays. A file whose time cannot be read also stays.
        if (zeit || std::chrono::duration_cast<std::chrono::seconds>(jetzt - geaendert).count() <
                        mindestalter)
            continue;
        std::error_code weg;
        if (fs::remove(it->path(), weg))
            ++entfernt;
    }
    return entfernt;
}

// Removes the leftovers of one store file: the old fixed name "<name>.tmp" and unique names
// exactly 15 characters longer than the file name. For "a.json" that removes
// "a.json.neu-Ab3xY9.tmp" but keeps "a.json.bak.neu-Ab3xY9.tmp", which belongs to another file.
void entferneTempDateien(const QString &pfad) {
    const QFileInfo info(pfad);
    const QString vorn = info.fileName();
    const QDir ordner = info.dir();
    // The glob only preselects by prefix. QDir::Hidden lets files whose names start with a point
    // be listed too.
    for (const QString &name :
         ordner.entryList({vorn + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (name == vorn + QStringLiteral(".tmp") ||
            (name.size() == vorn.size() + 15 && istTempName(name)))
            QFile::remove(ordner.filePath(name));
    }
}

// Replaces the process-wide hook. Passing an empty Stoerung turns injection off again, since
// gestoert then returns 0.
void setzeStoerung(Stoerung stoerung) {
    stoerungHaken() = std::move(stoerung);
}

// Compact output with no indent. Invalid UTF-8 inside strings is replaced rather than making the
// dump throw.
QByteArray alsText(const Json &wert) {
    const std::string s = wert.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

void schreibeJson(const QString &pfad, const Json &wert, Schreibart art) {
    schreibeDatei(pfad, alsText(wert), art);
}

// A missing file is no error and gives none. A file that exists but cannot be opened or parsed
// throws SpeicherFehler. filter goes to the parser, so a caller can drop parts of the document
// while it is read.
std::optional<Json> leseJson(const QString &pfad, const Json::parser_callback_t &filter) {
    QFile datei(pfad);
    if (!datei.exists())
        return std::nullopt;
    if (!datei.open(QIODevice::ReadOnly))
        throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                 .arg(pfad, datei.errorString()));
    const QByteArray inhalt = datei.readAll();
    try {
        return Json::parse(inhalt.constBegin(), inhalt.constEnd(), filter);
    } catch (const Json::parse_error &e) {
        throw SpeicherFehler(QStringLiteral("Die Datei %1 ist beschädigt (kein gültiges JSON): %2")
                                 .arg(pfad, QString::fromUtf8(e.what())));
    }
}

// Prefix plus the counter padded to at least four digits: "RE" and 7 give "RE0007".
QString kennung(const QString &praefix, int zaehler) {
    return praefix + QStringLiteral("%1").arg(zaehler, 4, 10, QLatin1Char('0'));
}

// Returns the larger of stand and the highest counter among ids that are exactly praefix followed
// by four digits. escape makes a prefix such as "A.B" match literally. Example: prefix "RE", ids
// RE0003, RE0012 and REX0099, and stand 5 give 12.
int hoechsterStand(const QString &praefix, const QStringList &kennungen, int stand) {
    const QRegularExpression muster(
        QStringLiteral("^%1(\\d{4})$").arg(QRegularExpression::escape(praefix)));
    for (const QString &k : kennungen) {
        const auto treffer = muster.match(k);
        if (treffer.hasMatch())
            stand = std::max(stand, treffer.captured(1).toInt());
    }
    return stand;
}

// Names the file in its message. aufbauFehler and feldFehler throw Aufbaufehler without a path.
void dateiFehler(const QString &pfad, const QString &was) {
    throw SpeicherFehler(
        QStringLiteral("Die Datei %1 hat einen unerwarteten Aufbau: %2").arg(pfad, was));
}

void aufbauFehler(const QString &was) {
    throw Aufbaufehler(was);
}

void feldFehler(const QString &schluessel, const QString &was) {
    throw Aufbaufehler(QStringLiteral("Feld „%1“ %2").arg(schluessel, was));
}

// Returns the value itself, so the check can sit inside an expression.
const Json &objekt(const Json &wert, const QString &was) {
    if (!wert.is_object())
        aufbauFehler(QStringLiteral("%1 ist kein Objekt.").arg(was));
    return wert;
}

// A missing key and an explicit null both give nullptr. The pointer points into objekt and stays
// valid only as long as objekt does.
const Json *feld(const Json &objekt, const char *schluessel) {
    const auto it = objekt.find(schluessel);
    if (it == objekt.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Absent or null is accepted; a value present with another type throws. optListe keeps the same
// rule for arrays.
const Json *optObjekt(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (wert && !wert->is_object())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Objekt."));
    return wert;
}

const Json *optListe(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (wert && !wert->is_array())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist keine Liste."));
    return wert;
}

// A missing or null field throws with "fehlt."; a value of the wrong type is already refused
// inside optText.
QString pflichtText(const Json &objekt, const char *schluessel) {
    const auto wert = optText(objekt, schluessel);
    if (!wert)
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("fehlt."));
    return *wert;
}

std::optional<QString> optText(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    if (!wert->is_string())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Text."));
    return text(*wert);
}

// nlohmann counts unsigned numbers as integers too, so those above the qint64 maximum are refused
// first, since they have no qint64 value. Both bounds are inclusive.
qint64 ganzzahlAus(const Json &wert, const QString &schluessel, qint64 min, qint64 max) {
    // Only true integers: 100.9 must not be cut to 100, nor false read as 0.
    const bool zuGross = wert.is_number_unsigned() &&
                         wert.get<quint64>() > quint64(std::numeric_limits<qint64>::max());
    if (!wert.is_number_integer() || zuGross)
        feldFehler(schluessel, QStringLiteral("ist keine ganze Zahl."));
    const qint64 zahl = wert.get<qint64>();
    if (zahl < min || zahl > max)
        feldFehler(schluessel, QStringLiteral("liegt außerhalb des Wertebereichs."));
    return zahl;
}

// Accepts exactly ten characters, or ten followed by 'T', and parses only those ten as an ISO
// date, so a timestamp's time part is ignored. Unpadded forms such as "YYYY-M-D" and other
// trailing text give none.
std::optional<QDate> datumAus(const QString &t) {
    const bool form = t.size() == 10 || (t.size() > 10 && t.at(10) == u'T');
    const QDate d = form ? QDate::fromString(t.left(10), Qt::ISODate) : QDate();
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Unlike datumAus, a date that is present but unreadable is an error, not none.
std::optional<QDate> optDatum(const Json &objekt, const char *schluessel) {
    const auto t = optText(objekt, schluessel);
    if (!t)
        return std::nullopt;
    const auto d = datumAus(*t);
    if (!d)
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Datum: %1").arg(*t));
    return d;
}

QDate datum(const Json &objekt, const char *schluessel) {
    const auto d = optDatum(objekt, schluessel);
    if (!d)
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("fehlt."));
    return *d;
}

// Only JSON true or false count; the numbers 0 and 1 are refused.
std::optional<bool> optWahrheitswert(const Json &objekt, const char *schluessel) {
    const Json *wert = feld(objekt, schluessel);
    if (!wert)
        return std::nullopt;
    if (!wert->is_boolean())
        feldFehler(QString::fromLatin1(schluessel), QStringLiteral("ist kein Wahrheitswert."));
    return wert->get<bool>();
}

} // namespace kontorello::domain::json_speicher
