/*
 * Fetches recent mails from an IMAP mailbox over TLS and picks invoice attachments out of them.
 * holeBelege runs three kinds of request on one CurlSitzung: SELECT to learn the message count, a
 * FETCH of RFC822.SIZE for the newest messages, and one download per message by index, skipping
 * any above maxNachrichtBytes. The connection is closed before parsing starts. belegeAusNachricht
 * parses each raw mail with GMime, gathers XML and PDF attachments at any depth and keeps those
 * the Belegleser recognises. holeBelege then drops finds whose SHA-256 fingerprint is already
 * known. Around this sit the account record's JSON form, the error texts, provider presets and the
 * JSON form of the fingerprint set.
 */
#include "domain/netz/postfach.h"

#include "domain/netz/curl_sitzung.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <mutex>

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#undef signals
#include <gmime/gmime.h>

namespace kontorello::domain {

namespace {

// g_mime_init must run before any parser is created; call_once makes it happen once per process,
// whichever thread gets there first.
void initialisiereGMime() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { g_mime_init(); });
}

// Collects one reply; stops the transfer when it grows beyond `grenze`.
struct Puffer {
    qint64 grenze = 0;
    QByteArray daten;
    bool zuGross = false;
};

// Write callback. Returning fewer bytes than offered makes libcurl abort the transfer with an
// error, which holeBelege recognises through zuGross. Example: with grenze 100 and 80 bytes held,
// 30 more give 110 > 100, so nothing is appended and the transfer stops.
size_t sammle(char *daten, size_t groesse, size_t anzahl, void *nutzer) {
    auto *p = static_cast<Puffer *>(nutzer);
    const size_t n = groesse * anzahl;
    if (p->daten.size() + qint64(n) > p->grenze) {
        p->zuGross = true;
        return 0;
    }
    p->daten.append(daten, qsizetype(n));
    return n;
}

// A quoted IMAP string; line breaks are dropped so that no second command can be smuggled in.
QByteArray imapText(const QString &s) {
    QString r = s;
    r.remove(QRegularExpression(QStringLiteral("[\\r\\n\\x00]")));
    // The backslash is escaped before the quote, so the backslash added for a quote is not doubled
    // again: a"b\c becomes "a\"b\\c".
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + r.toUtf8() + '"';
}

// A case-insensitive substring test against a fixed word list. Short stems such as "re-" also
// match inside longer words, so "pre-order" counts too.
bool rechnungswort(const QString &text) {
    static const char *const woerter[] = {"rechnung",   "invoice",  "faktura",    "beleg",
                                          "gutschrift", "quittung", "zahlung",    "rg-",
                                          "rg_",        "re-",      "credit note"};
    const QString t = text.toLower();
    for (const char *w : woerter)
        if (t.contains(QLatin1String(w)))
            return true;
    return false;
}

// Returns the first plain mailbox of the From header in order, looking one level into the members
// of any group on the way. Returns an empty string when none is found.
QString ersterAbsender(GMimeMessage *nachricht) {
    InternetAddressList *liste = g_mime_message_get_from(nachricht);
    if (!liste)
        return {};
    for (int i = 0; i < internet_address_list_length(liste); ++i) {
        InternetAddress *a = internet_address_list_get_address(liste, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            return QString::fromUtf8(
                internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            InternetAddressList *mitglieder =
                internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a));
            for (int j = 0; mitglieder && j < internet_address_list_length(mitglieder); ++j) {
                InternetAddress *m = internet_address_list_get_address(mitglieder, j);
                if (INTERNET_ADDRESS_IS_MAILBOX(m))
                    return QString::fromUtf8(
                        internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(m)));
            }
        }
    }
    return {};
}

struct Anhang {
    QString dateiname;
    QByteArray bytes;
};

// Decoded content beyond the bound of one mail cannot be real; it is not kept.
constexpr qsizetype maxAnhang = 64 * 1024 * 1024;

// Writing the data wrapper to a memory stream decodes the transfer encoding. Absent content or
// content larger than maxAnhang yields an empty array, which the caller treats as no attachment.
QByteArray entschluesselt(GMimePart *teil) {
    GMimeDataWrapper *inhalt = g_mime_part_get_content(teil);
    if (!inhalt)
        return {};
    GMimeStream *ziel = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(inhalt, ziel);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(ziel));
    QByteArray r =
        bytes && bytes->len <= guint(maxAnhang)
            ? QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len))
            : QByteArray();
    g_object_unref(ziel);
    return r;
}

// Document order, any depth; forwarded mails (message/rfc822) are walked into as well.
void sammleAnhaenge(GMimeObject *objekt, QList<Anhang> &anhaenge, int tiefe = 0) {
    // The depth bound of 50 keeps deeply nested structures from recursing without end.
    if (!objekt || tiefe > 50)
        return;
    if (GMIME_IS_MESSAGE_PART(objekt)) {
        GMimeMessage *innen = g_mime_message_part_get_message(GMIME_MESSAGE_PART(objekt));
        if (innen)
            sammleAnhaenge(g_mime_message_get_mime_part(innen), anhaenge, tiefe + 1);
        return;
    }
    if (GMIME_IS_MULTIPART(objekt)) {
        GMimeMultipart *mp = GMIME_MULTIPART(objekt);
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            sammleAnhaenge(g_mime_multipart_get_part(mp, i), anhaenge, tiefe + 1);
        return;
    }
    if (!GMIME_IS_PART(objekt))
        return;
    GMimePart *teil = GMIME_PART(objekt);
    // Only parts GMime marks as attachments and whose file name ends in .xml or .pdf (any case)
    // are decoded; inline and nameless parts are skipped.
    if (!g_mime_part_is_attachment(teil))
        return;
    const char *name = g_mime_part_get_filename(teil);
    const QString dateiname = name ? QString::fromUtf8(name) : QString();
    const QString klein = dateiname.toLower();
    if (!klein.endsWith(QLatin1String(".xml")) && !klein.endsWith(QLatin1String(".pdf")))
        return;
    QByteArray bytes = entschluesselt(teil);
    if (bytes.isEmpty())
        return;
    anhaenge.append({dateiname, std::move(bytes)});
}

} // namespace

// ---- records ----

bool Postfachzugang::vollstaendig() const {
    // Complete means server and user are non-blank and the port is positive; the folder may be
    // empty.
    return !server.trimmed().isEmpty() && !benutzer.trimmed().isEmpty() && port > 0;
}

Json Postfachzugang::alsJson() const {
    using json_speicher::text;
    Json j = Json::object();
    j["server"] = text(server);
    j["port"] = port;
    j["benutzer"] = text(benutzer);
    j["ordner"] = text(ordner);
    j["sicher"] = sicher;
    return j;
}

Postfachzugang Postfachzugang::ausJson(const Json &j) {
    namespace js = json_speicher;
    Postfachzugang z;
    // Each field keeps the default of a fresh Postfachzugang when its key yields no value.
    z.server = js::optText(j, "server").value_or(z.server);
    z.port = js::optGanzzahl<int>(j, "port").value_or(z.port);
    z.benutzer = js::optText(j, "benutzer").value_or(z.benutzer);
    z.ordner = js::optText(j, "ordner").value_or(z.ordner);
    z.sicher = js::optWahrheitswert(j, "sicher").value_or(z.sicher);
    return z;
}

QString Fundstueck::fingerabdruck() const {
    // Lower-case hex of the SHA-256 of the attachment bytes. The same file gives the same value
    // whatever mail it came in, so the known set recognises it again.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// ---- picking invoices out of a message ----

QList<Fundstueck> belegeAusNachricht(const QByteArray &nachricht, const Belegleser &leser) {
    initialisiereGMime();
    QList<Fundstueck> funde;
    GMimeStream *strom =
        g_mime_stream_mem_new_with_buffer(nachricht.constData(), size_t(nachricht.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(strom);
    GMimeMessage *m = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(strom);
    // A mail GMime cannot parse yields no finds rather than an error.
    if (!m)
        return funde;
    const char *roherBetreff = g_mime_message_get_subject(m);
    const QString betreff = roherBetreff ? QString::fromUtf8(roherBetreff) : QString();
    const QString von = ersterAbsender(m);
    QList<Anhang> anhaenge;
    sammleAnhaenge(g_mime_message_get_mime_part(m), anhaenge);
    // Subject, sender and attachment bytes are already copied into Qt types at this point, so
    // nothing refers to GMime objects after the message is released.
    g_object_unref(m);

    // Every attachment goes to the reader, and formats it does not recognise are dropped.
    for (const Anhang &a : anhaenge) {
        Eingangsergebnis ergebnis = leser(a.bytes, a.dateiname);
        if (ergebnis.quelle == Quelle::unbekannt)
            continue;
        // A PDF without invoice data only counts when subject or name speak of an invoice.
        if (ergebnis.quelle == Quelle::pdfOhne &&
            !rechnungswort(betreff + QLatin1Char(' ') + a.dateiname))
            continue;
        funde.append({von, betreff, a.dateiname, a.bytes, std::move(ergebnis)});
    }
    return funde;
}

// ---- fetch ----

QString abrufKlartext(const QString &fehler) {
    // Classifies the failure by substrings of the lower-cased text, testing login, then network,
    // then folder, and otherwise quoting the raw text. Example: "socket error: connection refused"
    // gives the server-unreachable message.
    const QString t = fehler.toLower();
    auto hat = [&](const char *s) { return t.contains(QLatin1String(s)); };
    if (hat("authenticationfailed") || (hat("login") && hat("fail")) || hat("invalid credentials"))
        return QStringLiteral(
            "Benutzername oder Passwort wurden nicht akzeptiert. Bei Gmail, Outlook "
            "und GMX brauchst du ein App-Passwort statt deines normalen Kennworts.");
    if (hat("socket") || hat("failed host lookup") || hat("timed out") || hat("timeout"))
        return QStringLiteral(
            "Der Server war nicht erreichbar. Prüfe Servername, Port (meist 993) und "
            "deine Internetverbindung.");
    if (hat("mailbox") || hat("select"))
        return QStringLiteral(
            "Der Ordner wurde nicht gefunden. Bei den meisten Anbietern heißt er INBOX.");
    return QStringLiteral("Der Abruf hat nicht geklappt: %1").arg(fehler);
}

// Splits a tagged reply such as "A004 NO [NONEXISTENT] Unknown Mailbox" into the code NONEXISTENT
// and the text "Unknown Mailbox". Only while the folder is being selected can it turn into the
// missing-folder message.
QString ablehnungKlartext(const QString &zeile, bool beimAuswaehlen) {
    static const QRegularExpression form(
        QStringLiteral("^\\S+\\s+(?:NO|BAD)\\s+(?:\\[([^\\]]*)\\]\\s*)?(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(zeile.trimmed());
    const QString code = m.captured(1).section(QLatin1Char(' '), 0, 0).toUpper();
    const QString text = m.hasMatch() ? m.captured(2).trimmed() : zeile.trimmed();
    if (beimAuswaehlen) {
        static const QStringList ordnerCodes{QStringLiteral("NONEXISTENT"),
                                             QStringLiteral("TRYCREATE"), QStringLiteral("NOPERM")};
        static const QRegularExpression ordnerWorte(
            QStringLiteral("mailbox|folder|exist|not found|unknown"),
            QRegularExpression::CaseInsensitiveOption);
        // A reply code says what went wrong; only without one do the words decide.
        if (ordnerCodes.contains(code) || (code.isEmpty() && text.contains(ordnerWorte)))
            return abrufKlartext(QStringLiteral("select failed: ") + zeile.trimmed());
    }
    // Any other refusal is passed on in the server's words, never as a missing folder.
    const QString worte = m.hasMatch() ? zeile.trimmed().section(QLatin1Char(' '), 2) : text;
    return QStringLiteral("Der Abruf hat nicht geklappt: %1").arg(worte);
}

Abrufergebnis holeBelege(const Postfachzugang &zugang, const QString &passwort, int maxNachrichten,
                         const QSet<QString> &bekannt, const Netzoptionen &optionen,
                         const Belegleser &leser) {
    Abrufergebnis ergebnis;
    // A plain connection is refused before any network work starts.
    if (!zugang.sicher) {
        ergebnis.meldung = QStringLiteral("Ohne Verschlüsselung wird keine Verbindung aufgebaut.");
        return ergebnis;
    }
    auto fehlschlag = [](const QString &meldung) {
        Abrufergebnis e;
        e.meldung = meldung;
        return e;
    };

    QList<QByteArray> nachrichten;
    int uebersprungen = 0;
    {
        CurlSitzung sitzung(optionen);
        CURL *h = sitzung.handle();
        // The URL is owned by the session, so the pointer libcurl holds stays valid. A null URL
        // means curl_url() could not allocate it.
        sitzung.setzeUrl(CurlUrl(curl_url()));
        CURLU *url = sitzung.url();
        if (!url)
            return fehlschlag(abrufKlartext(sitzung.fehlerdetail(CURLE_OUT_OF_MEMORY)));
        curl_url_set(url, CURLUPART_SCHEME, "imaps", 0);
        // A host name the URL parser rejects is reported as a failed host lookup, without any
        // network attempt.
        if (curl_url_set(url, CURLUPART_HOST, zugang.server.trimmed().toUtf8().constData(), 0) !=
            CURLUE_OK)
            return fehlschlag(
                abrufKlartext(QStringLiteral("failed host lookup: ") + zugang.server.trimmed()));
        curl_url_set(url, CURLUPART_PORT, QByteArray::number(zugang.port).constData(), 0);
        // SELECT runs with the path at the root, and the folder is named in the command itself.
        curl_url_set(url, CURLUPART_PATH, "/", 0);
        curl_easy_setopt(h, CURLOPT_CURLU, url);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "imaps");
        const QByteArray benutzer = zugang.benutzer.trimmed().toUtf8();
        const QByteArray kennwort = passwort.toUtf8();
        curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, kennwort.constData());
        // libcurl 7.88 cannot be told to use the LOGIN command: it takes SASL PLAIN/LOGIN when
        // the server offers it and the LOGIN command otherwise; all of it inside TLS.
        Puffer puffer{optionen.maxNachrichtBytes, {}, false};
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, sammle);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &puffer);

        // The user's message for a failed step; `auswahl` marks a step that selects the folder.
        auto fehlerText = [&](CURLcode code, bool auswahl) {
            const QString ablehnung = sitzung.letzteAblehnung();
            const QString detail = sitzung.fehlerdetail(code);
            // libcurl reports its own refused SELECT as a denied login.
            if (code == CURLE_LOGIN_DENIED &&
                !detail.contains(QLatin1String("select"), Qt::CaseInsensitive))
                return abrufKlartext(QStringLiteral("login failed: ") +
                                     (ablehnung.isEmpty() ? detail : ablehnung));
            // A refusal by the server outranks the transport error libcurl reports with it.
            if (!ablehnung.isEmpty())
                return ablehnungKlartext(ablehnung, auswahl || code == CURLE_LOGIN_DENIED);
            return abrufKlartext(sitzung.netzfehlertext(code));
        };

        // SELECT answers with the untagged "* n EXISTS" line.
        const QByteArray auswahl = "SELECT " + imapText(zugang.ordner);
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, auswahl.constData());
        CURLcode code = sitzung.fuehreAus();
        if (code != CURLE_OK)
            return fehlschlag(fehlerText(code, true));
        static const QRegularExpression existiert(QStringLiteral("\\*\\s+(\\d+)\\s+EXISTS"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const auto treffer = existiert.match(QString::fromUtf8(puffer.daten));
        // Without an EXISTS line the folder counts as empty. Example: with 120 messages and
        // maxNachrichten 50, erste is 70, so messages 70 to 120 are read, 51 in all; with 30
        // messages erste is 1.
        const int anzahl = treffer.hasMatch() ? treffer.captured(1).toInt() : 0;
        const int erste = std::max(1, anzahl - maxNachrichten);

        // The sizes first, so that one huge mail is skipped instead of blocking every check.
        const QByteArray ordnerPfad = "/" + QUrl::toPercentEncoding(zugang.ordner);
        QMap<int, qint64> groessen;
        if (anzahl > 0) {
            const QByteArray frage = "FETCH " + QByteArray::number(erste) + ":" +
                                     QByteArray::number(anzahl) + " (RFC822.SIZE)";
            curl_url_set(url, CURLUPART_PATH, ordnerPfad.constData(), 0);
            curl_easy_setopt(h, CURLOPT_CURLU, url);
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, frage.constData());
            // The size listing gets its own bound of 16 MiB, independent of the per-mail limit.
            puffer = Puffer{qint64(16) * 1024 * 1024, {}, false};
            code = sitzung.fuehreAus();
            if (code != CURLE_OK)
                return fehlschlag(fehlerText(code, false));
            static const QRegularExpression groesse(
                QStringLiteral("^\\*\\s+(\\d+)\\s+FETCH\\s+\\(.*RFC822\\.SIZE\\s+(\\d+)"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
            // Each untagged FETCH line yields a sequence number and a size. A message missing from
            // the map counts as size 0 and is downloaded; its size is then checked while reading.
            auto it = groesse.globalMatch(QString::fromUtf8(puffer.daten));
            while (it.hasNext()) {
                const auto g = it.next();
                groessen.insert(g.captured(1).toInt(), g.captured(2).toLongLong());
            }
        }
        // The custom request is cleared so that each following transfer fetches the message named
        // by MAILINDEX in the URL.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);

        QString fehler;
        for (int n = erste; anzahl > 0 && n <= anzahl; ++n) {
            if (groessen.value(n, 0) > optionen.maxNachrichtBytes) {
                ++uebersprungen;
                continue;
            }
            curl_url_set(url, CURLUPART_PATH,
                         (ordnerPfad + ";MAILINDEX=" + QByteArray::number(n)).constData(), 0);
            curl_easy_setopt(h, CURLOPT_CURLU, url);
            puffer = Puffer{optionen.maxNachrichtBytes, {}, false};
            code = sitzung.fuehreAus();
            // A size the server did not tell (or told wrong) is caught while reading.
            if (code != CURLE_OK && puffer.zuGross) {
                ++uebersprungen;
                continue;
            }
            // Any other failure aborts the whole fetch, and the mails already downloaded are
            // discarded with it.
            if (code != CURLE_OK) {
                fehler = fehlerText(code, false);
                break;
            }
            nachrichten.append(puffer.daten);
        }
        if (!fehler.isEmpty())
            return fehlschlag(fehler);
    } // LOGOUT when the session closes

    // angesehen counts only downloaded mails, not skipped ones.
    ergebnis.angesehen = int(nachrichten.size());
    ergebnis.uebersprungen = uebersprungen;
    // Shifting by 20 gives whole MiB, so the default bound reads "über 64 MB".
    if (uebersprungen > 0)
        ergebnis.hinweis = QStringLiteral("%1 %2 über %3 MB übersprungen")
                               .arg(uebersprungen)
                               .arg(uebersprungen == 1 ? QStringLiteral("Nachricht")
                                                       : QStringLiteral("Nachrichten"))
                               .arg(optionen.maxNachrichtBytes >> 20);
    // Parsing runs after the session has closed, so the server connection is not held while GMime
    // and the reader work. Finds whose fingerprint is in bekannt are dropped.
    for (const QByteArray &n : nachrichten)
        for (Fundstueck &f : belegeAusNachricht(n, leser))
            if (!bekannt.contains(f.fingerabdruck()))
                ergebnis.funde.append(std::move(f));
    return ergebnis;
}

// ---- presets and the seen set ----

std::optional<Postfachvorlage> vorlageFuer(const QString &adresse) {
    // Only an exact lower-cased domain matches, so subdomains get no preset. Every preset uses
    // port 993, the IMAP-over-TLS port.
    const auto d = maildomain(adresse);
    if (!d)
        return std::nullopt;
    static const QMap<QString, QString> tabelle{
        {QStringLiteral("strato.de"), QStringLiteral("imap.strato.de")},
        {QStringLiteral("ionos.de"), QStringLiteral("imap.ionos.de")},
        {QStringLiteral("1und1.de"), QStringLiteral("imap.ionos.de")},
        {QStringLiteral("gmx.de"), QStringLiteral("imap.gmx.net")},
        {QStringLiteral("gmx.net"), QStringLiteral("imap.gmx.net")},
        {QStringLiteral("web.de"), QStringLiteral("imap.web.de")},
        {QStringLiteral("t-online.de"), QStringLiteral("secureimap.t-online.de")},
        {QStringLiteral("gmail.com"), QStringLiteral("imap.gmail.com")},
        {QStringLiteral("googlemail.com"), QStringLiteral("imap.gmail.com")},
        {QStringLiteral("outlook.com"), QStringLiteral("outlook.office365.com")},
        {QStringLiteral("outlook.de"), QStringLiteral("outlook.office365.com")},
        {QStringLiteral("hotmail.com"), QStringLiteral("outlook.office365.com")},
        {QStringLiteral("hotmail.de"), QStringLiteral("outlook.office365.com")},
    };
    const auto it = tabelle.constFind(*d);
    if (it == tabelle.constEnd())
        return std::nullopt;
    return Postfachvorlage{993, *it};
}

QString fingerabdrueckeAlsJson(const QSet<QString> &fingerabdruecke) {
    // Sorting makes the same set always produce the same text, whatever the hash order.
    QStringList sortiert(fingerabdruecke.begin(), fingerabdruecke.end());
    sortiert.sort();
    Json liste = Json::array();
    for (const QString &f : sortiert)
        liste.push_back(json_speicher::text(f));
    return QString::fromUtf8(json_speicher::alsText(liste));
}

// Blank text, invalid JSON or a value that is not an array all give an empty set rather than an
// error.
QSet<QString> fingerabdrueckeAusJson(const QString &text) {
    QSet<QString> menge;
    if (text.trimmed().isEmpty())
        return menge;
    try {
        const Json j = Json::parse(text.toStdString());
        if (!j.is_array())
            return {};
        for (const Json &e : j)
            menge.insert(json_speicher::text(e));
    } catch (const std::exception &) {
        return {};
    }
    return menge;
}

} // namespace kontorello::domain
