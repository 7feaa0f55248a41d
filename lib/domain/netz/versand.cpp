/*
 * Builds an invoice mail with a PDF attachment and delivers it over SMTP through libcurl, and also
 * tests a sending account by logging in and issuing NOOP. Header values pass through helpers that
 * keep them on one line and switch to RFC 2047 encoded words when they are not plain ASCII.
 * smtpGespraech checks the account and the sender, runs smtpVersuch with AUTH=PLAIN and, on a
 * refused login, once more with AUTH=LOGIN, then maps the curl outcome to a German text through
 * klartext. Sendezugang is stored as JSON, and two tables map a mail domain to a server preset or
 * a provider hint.
 */
#include "domain/netz/versand.h"

#include "domain/basis/format.h"
#include "domain/netz/curl_sitzung.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace kontorello::domain {

namespace {

const QString unvollstaendig = QStringLiteral("Die Zugangsdaten sind unvollständig.");

// Header values must stay on one line, or a crafted text could add headers of its own.
QString eineZeile(const QString &s) {
    QString r = s;
    // C0 controls and DEL, CR and LF included, turn into spaces: "a\r\nBcc: x" becomes "a  Bcc: x"
    // on the same header line.
    r.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral(" "));
    return r;
}

bool nurAscii(const QString &s) {
    // Only printable ASCII passes; tab and anything from 0x7f up send the text down the
    // encoded-word path.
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
        // A surrogate pair is taken as one unit so a character outside the BMP is never split
        // between two words; a lone high surrogate at the very end is taken alone.
        int laenge = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray zeichen = s.mid(i, laenge).toUtf8();
        i += laenge - 1;
        // 45 bytes of UTF-8 base64-encode to 60 characters, and with the 12 characters of
        // "=?UTF-8?B?" and "?=" a word is at most 72 long; a chunk is closed before the next
        // character would push it past 45 bytes.
        if (stueck.size() + zeichen.size() > 45) {
            woerter << "=?UTF-8?B?" + stueck.toBase64() + "?=";
            stueck.clear();
        }
        stueck += zeichen;
    }
    // Empty input still yields one empty encoded word, so the header never ends up without a
    // value.
    if (!stueck.isEmpty() || woerter.isEmpty())
        woerter << "=?UTF-8?B?" + stueck.toBase64() + "?=";
    // CRLF plus a space folds the header; the whitespace between adjacent encoded words is not
    // part of the decoded text.
    return woerter.join("\r\n ");
}

QByteArray kopfText(const QString &s) {
    const QString z = eineZeile(s);
    // toLatin1 loses nothing here because nurAscii admitted only printable ASCII.
    return nurAscii(z) ? z.toLatin1() : kodiertesWort(z);
}

QByteArray anzeigename(const QString &name) {
    const QString z = eineZeile(name);
    if (!nurAscii(z))
        return kodiertesWort(z);
    QString q = z;
    // Backslashes are escaped before quotes so the backslashes added for quotes are not doubled
    // again: Meier "Bau" becomes "Meier \"Bau\"".
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + q.toLatin1() + '"';
}

// The checked address; text that is no sound address is only kept on one line, never reshaped
// into a different address (the send path refuses it before it gets here).
QByteArray adresse(const QString &a) {
    const Mailadresse m = pruefeMailadresse(a);
    // A sound address is used in the form pruefeMailadresse returns it; UTF-8 keeps non-ASCII
    // characters as they are.
    return (m.ok() ? m.adresse : eineZeile(a.trimmed())).toUtf8();
}

QByteArray base64Zeilen(const QByteArray &daten) {
    const QByteArray b = daten.toBase64();
    QByteArray r;
    // Base64 lines of 76 characters each end in CRLF: 100 input bytes give 136 characters, so one
    // line of 76 and one of 60.
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

QByteArray grenze() {
    // Two 64-bit values from the system generator in base 36 give a random boundary; its "=_"
    // start cannot appear in base64 text, whose alphabet has no underscore.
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
    // offsetFromUtc is in seconds; the minutes are split into hours and minutes, so -5400 s gives
    // -90 and the zone text "-0130".
    const int versatz = zeit.offsetFromUtc() / 60;
    const int betrag = std::abs(versatz);
    // QLocale::c yields English day and month abbreviations whatever the user's language is.
    return QLocale::c().toString(zeit, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (versatz < 0 ? '-' : '+') +
           QStringLiteral("%1%2")
               .arg(betrag / 60, 2, 10, QLatin1Char('0'))
               .arg(betrag % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
}

size_t verwirf(char *, size_t groesse, size_t anzahl, void *) {
    // Server output is discarded; returning the full size tells curl the data was consumed, a
    // smaller value would make curl abort the transfer.
    return groesse * anzahl;
}

struct Lesezeiger {
    const QByteArray *daten;
    qsizetype stelle = 0;
};

size_t liesNachricht(char *ziel, size_t groesse, size_t anzahl, void *nutzer) {
    auto *z = static_cast<Lesezeiger *>(nutzer);
    // Hands curl at most what it asked for and what remains; once the message is exhausted this
    // returns 0, which curl takes as the end of the upload.
    const qsizetype n =
        std::min<qsizetype>(qsizetype(groesse * anzahl), z->daten->size() - z->stelle);
    memcpy(ziel, z->daten->constData() + z->stelle, size_t(n));
    z->stelle += n;
    return size_t(n);
}

// Outcome of one SMTP attempt: the curl code plus a raw error text that klartext later translates.
struct Versuch {
    CURLcode code = CURLE_OK;
    QString fehler;
};

// One SMTP conversation with a fixed authentication mechanism.
Versuch smtpVersuch(const Sendezugang &zugang, const QString &passwort, const char *mechanismus,
                    const QByteArray *nachricht, const QByteArray &empfaenger,
                    const Netzoptionen &optionen) {
    CurlSitzung sitzung(optionen);
    CURL *h = sitzung.handle();

    const QByteArray absender = adresse(zugang.absender);
    // The sender's domain becomes the EHLO name; smtpGespraech has checked the sender address
    // before this runs.
    const QByteArray domain = absender.mid(absender.lastIndexOf('@') + 1);
    Versuch v;
    CurlUrl url(curl_url());
    if (!url) {
        v.code = CURLE_OUT_OF_MEMORY;
        v.fehler = sitzung.fehlerdetail(v.code);
        return v;
    }
    // smtps starts TLS immediately; plain smtp is upgraded through CURLOPT_USE_SSL below.
    curl_url_set(url.get(), CURLUPART_SCHEME, zugang.art == Verbindungsart::tls ? "smtps" : "smtp",
                 0);
    // An unusable host name is reported as a lookup failure so that klartext picks its "server not
    // reachable" text.
    if (curl_url_set(url.get(), CURLUPART_HOST, zugang.server.trimmed().toUtf8().constData(), 0) !=
        CURLUE_OK) {
        v.code = CURLE_COULDNT_RESOLVE_HOST;
        v.fehler = QStringLiteral("failed host lookup: %1").arg(zugang.server.trimmed());
        return v;
    }
    curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(zugang.port).constData(), 0);
    // The path is the client's name in EHLO.
    curl_url_set(url.get(), CURLUPART_PATH, ("/" + domain).constData(), CURLU_URLENCODE);
    // URL and, below, the recipient list are moved into the session rather than kept as locals,
    // since curl still uses them while fuehreAus runs.
    sitzung.setzeUrl(std::move(url));
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (zugang.art == Verbindungsart::starttls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    const QByteArray benutzer = zugang.benutzer.trimmed().toUtf8();
    const QByteArray kennwort = passwort.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, kennwort.constData());
    // Pins the SASL mechanism, so each attempt tries exactly one of PLAIN or LOGIN.
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, mechanismus);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, verwirf);

    // Read position for liesNachricht; it lives on this stack frame because curl calls back into
    // it during fuehreAus.
    Lesezeiger zeiger{nachricht};
    const QByteArray von = "<" + absender + ">";
    if (nachricht) {
        CurlListe empfaengerListe;
        // A single recipient in angle brackets for RCPT TO; a failed list allocation ends the
        // attempt as out of memory.
        if (!haengeAn(empfaengerListe, "<" + empfaenger + ">")) {
            v.code = CURLE_OUT_OF_MEMORY;
            v.fehler = sitzung.fehlerdetail(v.code);
            return v;
        }
        sitzung.setzeListe(CURLOPT_MAIL_RCPT, std::move(empfaengerListe));
        curl_easy_setopt(h, CURLOPT_MAIL_FROM, von.constData());
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, liesNachricht);
        curl_easy_setopt(h, CURLOPT_READDATA, &zeiger);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(nachricht->size()));
    } else {
        // A connection test logs in and then only asks the server to do nothing.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "NOOP");
    }

    v.code = sitzung.fuehreAus();
    if (v.code != CURLE_OK) {
        // The server's last refusal line, when there is one, wins over curl's generic text because
        // it carries the reply code klartext looks for.
        const QString ablehnung = sitzung.letzteAblehnung();
        if (v.code == CURLE_LOGIN_DENIED)
            v.fehler = QStringLiteral("authentication failed: %1")
                           .arg(ablehnung.isEmpty() ? sitzung.fehlerdetail(v.code) : ablehnung);
        else if (!ablehnung.isEmpty())
            v.fehler = ablehnung;
        else
            v.fehler = sitzung.netzfehlertext(v.code);
    }
    return v;
}

Versandergebnis smtpGespraech(const Sendezugang &zugang, const QString &passwort,
                              const QByteArray *nachricht, const QByteArray &empfaenger,
                              const Netzoptionen &optionen, const Uhr &uhr) {
    // Checked here as well because pruefeVerbindung reaches this function without the checks of
    // sendeRechnung.
    if (!zugang.vollstaendig())
        return {false, unvollstaendig, std::nullopt};
    // The sender goes into MAIL FROM and the From header as it stands, so it must be one
    // sound address as well.
    if (const Mailadresse absender = pruefeMailadresse(zugang.absender); !absender.ok())
        return {false,
                QStringLiteral("Die Absenderadresse des Mailkontos stimmt nicht. ") +
                    *absender.fehler,
                std::nullopt};
    Versuch v = smtpVersuch(zugang, passwort, "AUTH=PLAIN", nachricht, empfaenger, optionen);
    // PLAIN refused or not offered: one more try with LOGIN.
    if (v.code == CURLE_LOGIN_DENIED)
        v = smtpVersuch(zugang, passwort, "AUTH=LOGIN", nachricht, empfaenger, optionen);
    // Success carries the clock's time of sending; any other code except a refused encryption goes
    // through klartext with the raw error text.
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

// ---- Sendezugang ----

bool Sendezugang::vollstaendig() const {
    // For the sender only the presence of '@' is checked here; the full address check happens in
    // smtpGespraech.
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
    namespace js = json_speicher;
    Sendezugang z;
    auto textFeld = [&](const char *k) { return js::optText(j, k).value_or(QString()); };
    z.server = textFeld("server");
    // A missing port keeps the default of a freshly constructed Sendezugang.
    z.port = js::optGanzzahl<int>(j, "port").value_or(z.port);
    z.benutzer = textFeld("benutzer");
    z.absender = textFeld("absender");
    z.absenderName = textFeld("absenderName");
    // Any value other than "tls", a missing field included, reads as STARTTLS.
    z.art =
        textFeld("art") == QLatin1String("tls") ? Verbindungsart::tls : Verbindungsart::starttls;
    return z;
}

// ---- texts ----

QString klartext(const QString &fehler) {
    // Substring tests on the lower-cased text run in order and the first matching group wins: a
    // text with both "authentication" and "timeout" reads as a login problem.
    const QString t = fehler.toLower();
    auto hat = [&](const char *s) { return t.contains(QLatin1String(s)); };
    // 535 is the SMTP reply code for rejected credentials.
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
    // 552 is the SMTP code for exceeded storage; any text containing "size" lands here as well.
    if (hat("552") || hat("size"))
        return QStringLiteral("Die Nachricht war dem Server zu groß.");
    if (hat("no recipients"))
        return QStringLiteral("Es fehlt eine Empfängeradresse.");
    // Unmatched errors are shown with the raw text appended.
    return QStringLiteral("Der Versand hat nicht geklappt: %1").arg(fehler);
}

QString rechnungsmailBetreff(const QString &absenderName, const QString &nummer) {
    const QString name = absenderName.trimmed();
    // Example: number "R-17" with sender name " Beispiel " gives "Rechnung R-17 von Beispiel"; a
    // blank name gives "Rechnung R-17".
    return name.isEmpty() ? QStringLiteral("Rechnung %1").arg(nummer)
                          : QStringLiteral("Rechnung %1 von %2").arg(nummer, name);
}

QString rechnungsmailText(const QString &absenderName, qint64 bruttoCent, const QDate &datum,
                          const QDate &faelligAm, const QString &nummer, const QString &waehrung) {
    const auto tag = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    QStringList zeilen{
        QStringLiteral("Guten Tag,"),
        QString(),
        QStringLiteral("anbei die Rechnung %1 vom %2 über %3.")
            .arg(nummer, tag(datum), betragText(bruttoCent, waehrung)),
        QString(),
        QStringLiteral("Zahlbar bis %1.").arg(tag(faelligAm)),
        QString(),
        QStringLiteral(
            "Der Anhang ist zugleich eine maschinenlesbare E-Rechnung (ZUGFeRD/Factur-X, "
            "EN 16931) und lässt sich direkt einlesen."),
        QString(),
        QStringLiteral("Viele Grüße"),
    };
    // The signature line is added only for a non-blank sender name; lines are joined with LF,
    // which baueRechnungsmail turns into CRLF.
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
    // The Message-ID uses the sender's domain; QUrl::toAce turns an internationalised domain into
    // its ASCII form for the header.
    const QString domain = QString::fromUtf8(von.mid(von.lastIndexOf('@') + 1));
    // Two random 64-bit values in base 36 joined by a dot form the local part of the Message-ID.
    const QByteArray kennung = QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
                               "." +
                               QByteArray::number(QRandomGenerator::system()->generate64(), 36);

    QByteArray m;
    m += "Date: " + datumKopf(uhr.jetzt()) + "\r\n";
    m += "From: " + (name.isEmpty() ? QByteArray() : anzeigename(name) + " ") + "<" + von + ">\r\n";
    // A recipient given with a display name keeps it in the To header; the envelope recipient is
    // still the bare checked address that sendeRechnung passes on.
    if (const Mailadresse an = pruefeMailadresse(empfaenger); an.ok() && !an.name.isEmpty())
        m += "To: " + anzeigename(an.name) + " <" + an.adresse.toUtf8() + ">\r\n";
    else
        m += "To: " + adresse(empfaenger) + "\r\n";
    m += "Subject: " + kopfText(betreff) + "\r\n";
    m += "Message-ID: <" + kennung + "@" + QUrl::toAce(domain) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The blank line ends the headers; each part then opens with "--" plus the boundary, and the
    // closing delimiter has "--" appended.
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n\r\n";
    m += "--" + b + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString koerper = text;
    // CRLF is first reduced to LF and every LF then widened to CRLF, so existing CRLF pairs are
    // not doubled into CR CR LF.
    koerper.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The text part is base64 so that non-ASCII text needs no 8-bit transport.
    m += base64Zeilen(koerper.toUtf8());
    m += "--" + b + "\r\n";
    // The attachment is always labelled application/pdf, whatever dateiname says.
    m += "Content-Type: application/pdf\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment;\r\n " + dateinameParameter(dateiname) + "\r\n\r\n";
    m += base64Zeilen(anhang);
    m += "--" + b + "--\r\n";
    return m;
}

Versandergebnis pruefeVerbindung(const QString &passwort, const Sendezugang &zugang,
                                 const Netzoptionen &optionen, const Uhr &uhr) {
    // A null message makes smtpVersuch send NOOP after the login instead of a mail; the empty
    // recipient is then unused.
    return smtpGespraech(zugang, passwort, nullptr, {}, optionen, uhr);
}

Versandergebnis sendeRechnung(const QByteArray &anhang, const QString &betreff,
                              const QString &dateiname, const QString &empfaenger,
                              const QString &passwort, const QString &text,
                              const Sendezugang &zugang, const Netzoptionen &optionen,
                              const Uhr &uhr) {
    if (!zugang.vollstaendig())
        return {false, unvollstaendig, std::nullopt};
    // An empty recipient gets its message from the "no recipients" branch of klartext.
    if (empfaenger.trimmed().isEmpty())
        return {false, klartext(QStringLiteral("no recipients")), std::nullopt};
    // Refused before connecting: a reshaped address would reach somebody else, or nobody.
    const Mailadresse an = pruefeMailadresse(empfaenger);
    if (!an.ok())
        return {false, *an.fehler, std::nullopt};
    // The whole message is built in memory before connecting; liesNachricht streams it from this
    // buffer.
    const QByteArray nachricht =
        baueRechnungsmail(anhang, betreff, dateiname, empfaenger, text, zugang, uhr);
    // The bare address from pruefeMailadresse is the envelope recipient, not the raw input.
    return smtpGespraech(zugang, passwort, &nachricht, an.adresse.toUtf8(), optionen, uhr);
}

// ---- provider tables ----

std::optional<Sendevorlage> sendevorlageFuer(const QString &adresse) {
    // The domain from maildomain must match a key exactly, so only the listed domains get a
    // preset.
    const auto d = maildomain(adresse);
    if (!d)
        return std::nullopt;
    using V = Verbindungsart;
    // Built once on first use; the TLS entry uses port 465, the STARTTLS entries 587.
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
    // Every domain starting with this prefix matches here, a wider set than the two matching
    // entries of the preset table.
    if (*d == QLatin1String("web.de") || d->startsWith(QLatin1String("gmx.")))
        return QStringLiteral(
            "Bei web.de und GMX musst du den Zugriff über fremde Programme einmalig "
            "im Postfach freischalten (Einstellungen → POP3/IMAP).");
    return std::nullopt;
}

} // namespace kontorello::domain
