#include "domain/netz/postfach.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

// GLib names a struct member "signals", which Qt defines as a keyword macro.
#undef signals
#include <gmime/gmime.h>

namespace kontorello::domain {

namespace {

// A single mail larger than this is not read; it bounds the memory one message can take.
constexpr qsizetype maxNachricht = 64 * 1024 * 1024;

void initialisiereGMime() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { g_mime_init(); });
}

struct Puffer {
    QByteArray daten;
    bool zuGross = false;
};

size_t sammle(char *daten, size_t groesse, size_t anzahl, void *nutzer) {
    auto *p = static_cast<Puffer *>(nutzer);
    const size_t n = groesse * anzahl;
    if (p->daten.size() + qsizetype(n) > maxNachricht) {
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
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + r.toUtf8() + '"';
}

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

QByteArray entschluesselt(GMimePart *teil) {
    GMimeDataWrapper *inhalt = g_mime_part_get_content(teil);
    if (!inhalt)
        return {};
    GMimeStream *ziel = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(inhalt, ziel);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(ziel));
    QByteArray r =
        bytes && bytes->len <= guint(maxNachricht)
            ? QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len))
            : QByteArray();
    g_object_unref(ziel);
    return r;
}

// Document order, any depth; forwarded mails (message/rfc822) are walked into as well.
void sammleAnhaenge(GMimeObject *objekt, QList<Anhang> &anhaenge, int tiefe = 0) {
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
    Postfachzugang z;
    auto da = [&](const char *k) { return j.contains(k) && !j.at(k).is_null(); };
    if (da("server"))
        z.server = json_speicher::text(j.at("server"));
    if (da("port"))
        z.port = j.at("port").get<int>();
    if (da("benutzer"))
        z.benutzer = json_speicher::text(j.at("benutzer"));
    if (da("ordner"))
        z.ordner = json_speicher::text(j.at("ordner"));
    if (da("sicher"))
        z.sicher = j.at("sicher").get<bool>();
    return z;
}

QString Fundstueck::fingerabdruck() const {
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
    if (!m)
        return funde;
    const char *roherBetreff = g_mime_message_get_subject(m);
    const QString betreff = roherBetreff ? QString::fromUtf8(roherBetreff) : QString();
    const QString von = ersterAbsender(m);
    QList<Anhang> anhaenge;
    sammleAnhaenge(g_mime_message_get_mime_part(m), anhaenge);
    g_object_unref(m);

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

Abrufergebnis holeBelege(const Postfachzugang &zugang, const QString &passwort, int maxNachrichten,
                         const QSet<QString> &bekannt, const Netzoptionen &optionen,
                         const Belegleser &leser) {
    Abrufergebnis ergebnis;
    if (!zugang.sicher) {
        ergebnis.meldung = QStringLiteral("Ohne Verschlüsselung wird keine Verbindung aufgebaut.");
        return ergebnis;
    }
    auto fehlschlag = [&](const QString &text) {
        Abrufergebnis e;
        e.meldung = abrufKlartext(text);
        return e;
    };

    QList<QByteArray> nachrichten;
    {
        Netzsitzung sitzung(optionen);
        CURL *h = static_cast<CURL *>(sitzung.handle());
        CURLU *url = curl_url();
        curl_url_set(url, CURLUPART_SCHEME, "imaps", 0);
        if (curl_url_set(url, CURLUPART_HOST, zugang.server.trimmed().toUtf8().constData(), 0) !=
            CURLUE_OK) {
            curl_url_cleanup(url);
            return fehlschlag(QStringLiteral("failed host lookup: ") + zugang.server.trimmed());
        }
        curl_url_set(url, CURLUPART_PORT, QByteArray::number(zugang.port).constData(), 0);
        curl_url_set(url, CURLUPART_PATH, "/", 0);
        curl_easy_setopt(h, CURLOPT_CURLU, url);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "imaps");
        const QByteArray benutzer = zugang.benutzer.trimmed().toUtf8();
        const QByteArray kennwort = passwort.toUtf8();
        curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, kennwort.constData());
        // libcurl 7.88 cannot be told to use the LOGIN command: it takes SASL PLAIN/LOGIN when
        // the server offers it and the LOGIN command otherwise; all of it inside TLS.
        Puffer puffer;
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, sammle);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &puffer);

        auto fehlerText = [&](int code, const char *schritt) {
            const QString ablehnung = sitzung.letzteAblehnung();
            const QString detail = ablehnung.isEmpty() ? sitzung.fehlerdetail(code) : ablehnung;
            if (code == CURLE_LOGIN_DENIED)
                return QStringLiteral("login failed: ") + detail;
            // A refusal by the server outranks the transport error libcurl reports with it.
            if (!ablehnung.isEmpty())
                return QLatin1String(schritt) + ablehnung;
            return sitzung.netzfehlertext(code);
        };

        // SELECT answers with the untagged "* n EXISTS" line.
        const QByteArray auswahl = "SELECT " + imapText(zugang.ordner);
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, auswahl.constData());
        int code = sitzung.fuehreAus();
        if (code != CURLE_OK) {
            const QString text = fehlerText(code, "select failed: ");
            curl_easy_setopt(h, CURLOPT_CURLU, nullptr);
            curl_url_cleanup(url);
            return fehlschlag(text);
        }
        static const QRegularExpression existiert(QStringLiteral("\\*\\s+(\\d+)\\s+EXISTS"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const auto treffer = existiert.match(QString::fromUtf8(puffer.daten));
        const int anzahl = treffer.hasMatch() ? treffer.captured(1).toInt() : 0;
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);

        const QByteArray ordnerPfad = "/" + QUrl::toPercentEncoding(zugang.ordner) + ";MAILINDEX=";
        QString fehler;
        for (int n = std::max(1, anzahl - maxNachrichten); anzahl > 0 && n <= anzahl; ++n) {
            curl_url_set(url, CURLUPART_PATH, (ordnerPfad + QByteArray::number(n)).constData(), 0);
            curl_easy_setopt(h, CURLOPT_CURLU, url);
            puffer = Puffer();
            code = sitzung.fuehreAus();
            if (code != CURLE_OK) {
                fehler = puffer.zuGross ? QStringLiteral("Eine Nachricht ist größer als %1 MB.")
                                              .arg(maxNachricht >> 20)
                                        : fehlerText(code, "");
                break;
            }
            nachrichten.append(puffer.daten);
        }
        curl_easy_setopt(h, CURLOPT_CURLU, nullptr);
        curl_url_cleanup(url);
        if (!fehler.isEmpty())
            return fehlschlag(fehler);
    } // LOGOUT when the session closes

    ergebnis.angesehen = int(nachrichten.size());
    for (const QByteArray &n : nachrichten)
        for (Fundstueck &f : belegeAusNachricht(n, leser))
            if (!bekannt.contains(f.fingerabdruck()))
                ergebnis.funde.append(std::move(f));
    return ergebnis;
}

// ---- presets and the seen set ----

std::optional<Postfachvorlage> vorlageFuer(const QString &adresse) {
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
    QStringList sortiert(fingerabdruecke.begin(), fingerabdruecke.end());
    sortiert.sort();
    Json liste = Json::array();
    for (const QString &f : sortiert)
        liste.push_back(json_speicher::text(f));
    return QString::fromUtf8(json_speicher::alsText(liste));
}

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
