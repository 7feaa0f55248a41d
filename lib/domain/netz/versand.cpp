#include "domain/netz/versand.h"

#include "domain/eingang/pruefkern.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace kontorello::domain {

namespace {

const QString unvollstaendig = QStringLiteral("Die Zugangsdaten sind unvollständig.");

void initialisiereCurl() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values must stay on one line, or a crafted text could add headers of its own.
QString eineZeile(const QString &s) {
    QString r = s;
    r.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral(" "));
    return r;
}

bool nurAscii(const QString &s) {
    for (const QChar c : s)
        if (c.unicode() > 0x7e || c.unicode() < 0x20)
            return false;
    return true;
}

// RFC 2047 encoded words (UTF-8, base64), split on character boundaries so that no word
// exceeds 75 characters; words are separated by folding whitespace.
QByteArray kodiertesWort(const QString &s) {
    QByteArrayList woerter;
    QByteArray stueck;
    for (int i = 0; i < s.size(); ++i) {
        int laenge = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray zeichen = s.mid(i, laenge).toUtf8();
        i += laenge - 1;
        if (stueck.size() + zeichen.size() > 45) {
            woerter << "=?UTF-8?B?" + stueck.toBase64() + "?=";
            stueck.clear();
        }
        stueck += zeichen;
    }
    if (!stueck.isEmpty() || woerter.isEmpty())
        woerter << "=?UTF-8?B?" + stueck.toBase64() + "?=";
    return woerter.join("\r\n ");
}

QByteArray kopfText(const QString &s) {
    const QString z = eineZeile(s);
    return nurAscii(z) ? z.toLatin1() : kodiertesWort(z);
}

QByteArray anzeigename(const QString &name) {
    const QString z = eineZeile(name);
    if (!nurAscii(z))
        return kodiertesWort(z);
    QString q = z;
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + q.toLatin1() + '"';
}

// An address may carry no blanks, angle brackets or control characters.
QByteArray adresse(const QString &a) {
    QString r = a.trimmed();
    r.remove(QRegularExpression(QStringLiteral("[\\s<>\\x00-\\x1f\\x7f]")));
    return r.toUtf8();
}

QByteArray base64Zeilen(const QByteArray &daten) {
    const QByteArray b = daten.toBase64();
    QByteArray r;
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

QByteArray grenze() {
    auto *z = QRandomGenerator::system();
    return "=_kontorello_" + QByteArray::number(z->generate64(), 36) +
           QByteArray::number(z->generate64(), 36);
}

QByteArray dateinameParameter(const QString &dateiname) {
    QString name = eineZeile(dateiname);
    if (nurAscii(name)) {
        name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return "filename=\"" + name.toLatin1() + '"';
    }
    // RFC 2231 form for non-ASCII names, with an encoded-word fallback for old readers.
    return "filename=\"" + kodiertesWort(name) + "\";\r\n filename*=UTF-8''" +
           QUrl::toPercentEncoding(name);
}

// RFC 5322 date with English day and month names, independent of the user's locale.
QByteArray datumKopf(const QDateTime &zeit) {
    const int versatz = zeit.offsetFromUtc() / 60;
    const int betrag = std::abs(versatz);
    return QLocale::c().toString(zeit, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (versatz < 0 ? '-' : '+') +
           QStringLiteral("%1%2")
               .arg(betrag / 60, 2, 10, QLatin1Char('0'))
               .arg(betrag % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
}

size_t verwirf(char *, size_t groesse, size_t anzahl, void *) {
    return groesse * anzahl;
}

struct Lesezeiger {
    const QByteArray *daten;
    qsizetype stelle = 0;
};

size_t liesNachricht(char *ziel, size_t groesse, size_t anzahl, void *nutzer) {
    auto *z = static_cast<Lesezeiger *>(nutzer);
    const qsizetype n =
        std::min<qsizetype>(qsizetype(groesse * anzahl), z->daten->size() - z->stelle);
    memcpy(ziel, z->daten->constData() + z->stelle, size_t(n));
    z->stelle += n;
    return size_t(n);
}

struct Versuch {
    CURLcode code = CURLE_OK;
    QString fehler;
};

// One SMTP conversation with a fixed authentication mechanism.
Versuch smtpVersuch(const Sendezugang &zugang, const QString &passwort, const char *mechanismus,
                    const QByteArray *nachricht, const QByteArray &empfaenger,
                    const Netzoptionen &optionen) {
    Netzsitzung sitzung(optionen);
    CURL *h = static_cast<CURL *>(sitzung.handle());

    const QString absender = zugang.absender.trimmed();
    const QString domain = absender.mid(absender.lastIndexOf(QLatin1Char('@')) + 1);
    CURLU *url = curl_url();
    curl_url_set(url, CURLUPART_SCHEME, zugang.art == Verbindungsart::tls ? "smtps" : "smtp", 0);
    Versuch v;
    if (curl_url_set(url, CURLUPART_HOST, zugang.server.trimmed().toUtf8().constData(), 0) !=
        CURLUE_OK) {
        curl_url_cleanup(url);
        v.code = CURLE_COULDNT_RESOLVE_HOST;
        v.fehler = QStringLiteral("failed host lookup: %1").arg(zugang.server.trimmed());
        return v;
    }
    curl_url_set(url, CURLUPART_PORT, QByteArray::number(zugang.port).constData(), 0);
    // The path is the client's name in EHLO.
    curl_url_set(url, CURLUPART_PATH, ("/" + domain).toUtf8().constData(), CURLU_URLENCODE);
    curl_easy_setopt(h, CURLOPT_CURLU, url);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (zugang.art == Verbindungsart::starttls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray benutzer = zugang.benutzer.trimmed().toUtf8();
    const QByteArray kennwort = passwort.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, kennwort.constData());
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, mechanismus);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, verwirf);

    curl_slist *empfaengerListe = nullptr;
    Lesezeiger zeiger{nachricht};
    const QByteArray von = "<" + adresse(absender) + ">";
    if (nachricht) {
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, von.constData());
        empfaengerListe = curl_slist_append(nullptr, ("<" + empfaenger + ">").constData());
        curl_easy_setopt(h, CURLOPT_MAIL_RCPT, empfaengerListe);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, liesNachricht);
        curl_easy_setopt(h, CURLOPT_READDATA, &zeiger);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(nachricht->size()));
    } else {
        // A connection test logs in and then only asks the server to do nothing.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    }

    v.code = CURLcode(sitzung.fuehreAus());
    if (v.code != CURLE_OK) {
        const QString ablehnung = sitzung.letzteAblehnung();
        if (v.code == CURLE_LOGIN_DENIED)
            v.fehler = QStringLiteral("authentication failed: %1")
                           .arg(ablehnung.isEmpty() ? sitzung.fehlerdetail(v.code) : ablehnung);
        else if (!ablehnung.isEmpty())
            v.fehler = ablehnung;
        else
            v.fehler = sitzung.netzfehlertext(v.code);
    }
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(empfaengerListe);
    curl_easy_setopt(h, CURLOPT_CURLU, nullptr);
    curl_url_cleanup(url);
    return v;
}

Versandergebnis smtpGespraech(const Sendezugang &zugang, const QString &passwort,
                              const QByteArray *nachricht, const QByteArray &empfaenger,
                              const Netzoptionen &optionen, const Uhr &uhr) {
    if (!zugang.vollstaendig())
        return {false, unvollstaendig, std::nullopt};
    if (nachricht && empfaenger.isEmpty())
        return {false, klartext(QStringLiteral("no recipients")), std::nullopt};
    initialisiereCurl();
    Versuch v = smtpVersuch(zugang, passwort, "AUTH=PLAIN", nachricht, empfaenger, optionen);
    // PLAIN refused or not offered: one more try with LOGIN.
    if (v.code == CURLE_LOGIN_DENIED)
        v = smtpVersuch(zugang, passwort, "AUTH=LOGIN", nachricht, empfaenger, optionen);
    if (v.code == CURLE_OK)
        return {true, std::nullopt, uhr.jetzt()};
    if (v.code == CURLE_USE_SSL_FAILED)
        return {false,
                QStringLiteral("Der Server wollte die Verbindung nicht verschlüsseln. "
                               "Unverschlüsselt wird nicht gesendet."),
                std::nullopt};
    return {false, klartext(v.fehler), std::nullopt};
}

} // namespace

// ---- Netzsitzung ----

Netzsitzung::Netzsitzung(const Netzoptionen &optionen)
    : abschiedsfrist_(optionen.abschiedsfristSek) {
    initialisiereCurl();
    CURL *h = curl_easy_init();
    easy_ = h;
    multi_ = curl_multi_init();
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, puffer_);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(optionen.verbindungsfristMs));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(optionen.antwortfristSek));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!optionen.zertifikate.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, optionen.zertifikate.toLocal8Bit().constData());
    // Only the server's replies are looked at; what we send (credentials) is never recorded.
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &Netzsitzung::mitschnitt);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
}

int Netzsitzung::mitschnitt(void *, int art, char *daten, size_t groesse, void *nutzer) {
    if (art != CURLINFO_HEADER_IN)
        return 0;
    auto *s = static_cast<Netzsitzung *>(nutzer);
    const QString zeile =
        QString::fromUtf8(daten, qsizetype(std::min<size_t>(groesse, 512))).trimmed();
    static const QRegularExpression ablehnung(QStringLiteral("^[45]\\d\\d[ -]"));
    static const QRegularExpression imapNein(QStringLiteral("^\\S+ (NO|BAD) "));
    if (ablehnung.match(zeile).hasMatch() || imapNein.match(zeile).hasMatch())
        s->ablehnung_ = zeile;
    return 0;
}

int Netzsitzung::fuehreAus() {
    CURL *h = static_cast<CURL *>(easy_);
    CURLM *m = static_cast<CURLM *>(multi_);
    puffer_[0] = 0;
    ablehnung_.clear();
    curl_multi_add_handle(m, h);
    int laufend = 1;
    CURLcode ergebnis = CURLE_OK;
    while (laufend) {
        if (curl_multi_perform(m, &laufend) != CURLM_OK) {
            ergebnis = CURLE_FAILED_INIT;
            break;
        }
        if (laufend)
            curl_multi_poll(m, nullptr, 0, 500, nullptr);
    }
    int rest = 0;
    while (CURLMsg *msg = curl_multi_info_read(m, &rest))
        if (msg->msg == CURLMSG_DONE)
            ergebnis = msg->data.result;
    curl_multi_remove_handle(m, h);
    return ergebnis;
}

Netzsitzung::~Netzsitzung() {
    CURL *h = static_cast<CURL *>(easy_);
    CURLM *m = static_cast<CURLM *>(multi_);
    // The cache closes the connection (QUIT / LOGOUT) with the timeouts of the handle added
    // last, so the short goodbye bound is handed over by adding the handle once more.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(abschiedsfrist_));
    curl_multi_add_handle(m, h);
    curl_multi_remove_handle(m, h);
    curl_multi_cleanup(m);
    curl_easy_cleanup(h);
}

QString Netzsitzung::fehlerdetail(int code) const {
    return puffer_[0] ? QString::fromUtf8(puffer_)
                      : QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
}

QString Netzsitzung::netzfehlertext(int code) const {
    const QString detail = fehlerdetail(code);
    switch (CURLcode(code)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("failed host lookup: ") + detail;
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("timed out: ") + detail;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("socket error: ") + detail;
    default:
        return detail;
    }
}

// ---- Sendezugang ----

bool Sendezugang::vollstaendig() const {
    return !server.trimmed().isEmpty() && !benutzer.trimmed().isEmpty() &&
           absender.contains(QLatin1Char('@')) && port > 0;
}

QString verbindungsartName(Verbindungsart art) {
    return art == Verbindungsart::tls ? QStringLiteral("tls") : QStringLiteral("starttls");
}

Json Sendezugang::alsJson() const {
    using json_speicher::text;
    Json j = Json::object();
    j["server"] = text(server);
    j["port"] = port;
    j["benutzer"] = text(benutzer);
    j["absender"] = text(absender);
    j["absenderName"] = text(absenderName);
    j["art"] = text(verbindungsartName(art));
    return j;
}

Sendezugang Sendezugang::ausJson(const Json &j) {
    Sendezugang z;
    auto textFeld = [&](const char *k) {
        return j.contains(k) && !j.at(k).is_null() ? json_speicher::text(j.at(k)) : QString();
    };
    z.server = textFeld("server");
    if (j.contains("port") && !j.at("port").is_null())
        z.port = j.at("port").get<int>();
    z.benutzer = textFeld("benutzer");
    z.absender = textFeld("absender");
    z.absenderName = textFeld("absenderName");
    z.art =
        textFeld("art") == QLatin1String("tls") ? Verbindungsart::tls : Verbindungsart::starttls;
    return z;
}

// ---- texts ----

QString klartext(const QString &fehler) {
    const QString t = fehler.toLower();
    auto hat = [&](const char *s) { return t.contains(QLatin1String(s)); };
    if (hat("535") || hat("authentication") || (hat("auth") && hat("fail")) ||
        hat("invalid credentials"))
        return QStringLiteral(
            "Benutzername oder Passwort wurden nicht akzeptiert. Bei Gmail brauchst du ein "
            "App-Passwort, bei web.de und GMX muss der Zugriff über fremde Programme erst "
            "freigeschaltet werden. Outlook und Microsoft 365 nehmen gar kein Passwort mehr an.");
    if (hat("socket") || hat("failed host lookup") || hat("timed out") || hat("timeout"))
        return QStringLiteral("Der Server war nicht erreichbar. Prüfe Servername, Port (meist 587, "
                              "manchmal 465) und deine Internetverbindung.");
    if (hat("550") || hat("relay") || hat("not allowed"))
        return QStringLiteral("Der Server hat die Annahme verweigert. Das passiert meist, wenn die "
                              "Absenderadresse nicht zum angemeldeten Konto gehört.");
    if (hat("552") || hat("size"))
        return QStringLiteral("Die Nachricht war dem Server zu groß.");
    if (hat("no recipients"))
        return QStringLiteral("Es fehlt eine Empfängeradresse.");
    return QStringLiteral("Der Versand hat nicht geklappt: %1").arg(fehler);
}

QString rechnungsmailBetreff(const QString &absenderName, const QString &nummer) {
    const QString name = absenderName.trimmed();
    return name.isEmpty() ? QStringLiteral("Rechnung %1").arg(nummer)
                          : QStringLiteral("Rechnung %1 von %2").arg(nummer, name);
}

QString rechnungsmailText(const QString &absenderName, qint64 bruttoCent, const QDate &datum,
                          const QDate &faelligAm, const QString &nummer, const QString &waehrung) {
    const auto tag = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    QStringList zeilen{
        QStringLiteral("Guten Tag,"),
        QString(),
        QStringLiteral("anbei die Rechnung %1 vom %2 über %3 %4.")
            .arg(nummer, tag(datum), eur(bruttoCent), waehrung),
        QString(),
        QStringLiteral("Zahlbar bis %1.").arg(tag(faelligAm)),
        QString(),
        QStringLiteral(
            "Der Anhang ist zugleich eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, "
            "EN 16931) und lässt sich direkt einlesen."),
        QString(),
        QStringLiteral("Viele Grüße"),
    };
    if (!absenderName.trimmed().isEmpty())
        zeilen << absenderName.trimmed();
    return zeilen.join(QLatin1Char('\n'));
}

QByteArray baueRechnungsmail(const QByteArray &anhang, const QString &betreff,
                             const QString &dateiname, const QString &empfaenger,
                             const QString &text, const Sendezugang &zugang, const Uhr &uhr) {
    const QByteArray von = adresse(zugang.absender);
    const QString name = zugang.absenderName.trimmed();
    const QByteArray b = grenze();
    const QString domain = QString::fromUtf8(von.mid(von.lastIndexOf('@') + 1));
    const QByteArray kennung = QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
                               "." +
                               QByteArray::number(QRandomGenerator::system()->generate64(), 36);

    QByteArray m;
    m += "Date: " + datumKopf(uhr.jetzt()) + "\r\n";
    m += "From: " + (name.isEmpty() ? QByteArray() : anzeigename(name) + " ") + "<" + von + ">\r\n";
    m += "To: " + adresse(empfaenger) + "\r\n";
    m += "Subject: " + kopfText(betreff) + "\r\n";
    m += "Message-ID: <" + kennung + "@" + QUrl::toAce(domain) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    m += "--" + b + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString koerper = text;
    koerper.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    m += base64Zeilen(koerper.toUtf8());
    m += "--" + b + "\r\n";
    m += "Content-Type: application/pdf\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment;\r\n " + dateinameParameter(dateiname) + "\r\n\r\n";
    m += base64Zeilen(anhang);
    m += "--" + b + "--\r\n";
    return m;
}

Versandergebnis pruefeVerbindung(const QString &passwort, const Sendezugang &zugang,
                                 const Netzoptionen &optionen, const Uhr &uhr) {
    return smtpGespraech(zugang, passwort, nullptr, {}, optionen, uhr);
}

Versandergebnis sendeRechnung(const QByteArray &anhang, const QString &betreff,
                              const QString &dateiname, const QString &empfaenger,
                              const QString &passwort, const QString &text,
                              const Sendezugang &zugang, const Netzoptionen &optionen,
                              const Uhr &uhr) {
    const QByteArray nachricht =
        baueRechnungsmail(anhang, betreff, dateiname, empfaenger, text, zugang, uhr);
    return smtpGespraech(zugang, passwort, &nachricht, adresse(empfaenger), optionen, uhr);
}

// ---- provider tables ----

std::optional<QString> maildomain(const QString &adresse) {
    const int at = adresse.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return std::nullopt;
    return adresse.mid(at + 1).trimmed().toLower();
}

std::optional<Sendevorlage> sendevorlageFuer(const QString &adresse) {
    const auto d = maildomain(adresse);
    if (!d)
        return std::nullopt;
    using V = Verbindungsart;
    static const QMap<QString, Sendevorlage> tabelle{
        {QStringLiteral("strato.de"), {V::tls, 465, QStringLiteral("smtp.strato.de")}},
        {QStringLiteral("ionos.de"), {V::starttls, 587, QStringLiteral("smtp.ionos.de")}},
        {QStringLiteral("1und1.de"), {V::starttls, 587, QStringLiteral("smtp.ionos.de")}},
        {QStringLiteral("gmx.de"), {V::starttls, 587, QStringLiteral("mail.gmx.net")}},
        {QStringLiteral("gmx.net"), {V::starttls, 587, QStringLiteral("mail.gmx.net")}},
        {QStringLiteral("web.de"), {V::starttls, 587, QStringLiteral("smtp.web.de")}},
        {QStringLiteral("t-online.de"),
         {V::starttls, 587, QStringLiteral("securesmtp.t-online.de")}},
        {QStringLiteral("gmail.com"), {V::starttls, 587, QStringLiteral("smtp.gmail.com")}},
        {QStringLiteral("googlemail.com"), {V::starttls, 587, QStringLiteral("smtp.gmail.com")}},
    };
    const auto it = tabelle.constFind(*d);
    if (it == tabelle.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> hinweisZumAnbieter(const QString &adresse) {
    const auto d = maildomain(adresse);
    if (!d)
        return std::nullopt;
    static const QStringList microsoft{
        QStringLiteral("outlook.com"),    QStringLiteral("outlook.de"),
        QStringLiteral("hotmail.com"),    QStringLiteral("hotmail.de"),
        QStringLiteral("live.com"),       QStringLiteral("live.de"),
        QStringLiteral("onmicrosoft.com")};
    if (microsoft.contains(*d))
        return QStringLiteral(
            "Microsoft hat den Versand mit Passwort abgeschaltet. Für Outlook- und "
            "Microsoft-365-Postfächer geht der Versand aus der App noch nicht — "
            "nimm so lange \u201EWeitergeben\" und dein Mail-Programm.");
    if (*d == QLatin1String("gmail.com") || *d == QLatin1String("googlemail.com"))
        return QStringLiteral("Bei Gmail brauchst du ein App-Passwort (Google-Konto → Sicherheit → "
                              "App-Passwörter). Dein normales Kennwort lehnt Google ab. "
                              "Voraussetzung ist die Zwei-Faktor-Anmeldung.");
    if (*d == QLatin1String("web.de") || d->startsWith(QLatin1String("gmx.")))
        return QStringLiteral(
            "Bei web.de und GMX musst du den Zugriff über fremde Programme einmalig "
            "im Postfach freischalten (Einstellungen → POP3/IMAP).");
    return std::nullopt;
}

} // namespace kontorello::domain
