/*
 * Uploads one document to the accounting service's file endpoint, turns the HTTP answer into a
 * message for the user, and reads and stores the two accounting settings. sendeBeleg opens a
 * CurlSitzung with the stored network options and allows only HTTPS. It posts a two-part multipart
 * form (type and file) with a bearer header, discards the response body and hands the status to
 * uebertragungsergebnis. Any setup failure, transport error or missing status becomes the same
 * no-connection result. The mail address lives in the preferences under one key and the API key in
 * the credential store; reading either swallows exceptions and treats blank as none.
 */
#include "domain/netz/buchhaltung_api.h"

#include "domain/netz/curl_sitzung.h"

namespace kontorello::domain {

namespace {
const QString mailSchluessel = QStringLiteral("buchhaltung_email");

// Write callback that accepts and drops every byte of the response body. Without it libcurl's
// default would write the body to standard output, yet only the status code is used.
size_t verwirf(char *, size_t groesse, size_t anzahl, void *) {
    return groesse * anzahl;
}
} // namespace

Buchhaltungsupload::Buchhaltungsupload(QString apiSchluessel, QString basis, Netzoptionen optionen)
    : schluessel_(std::move(apiSchluessel)), basis_(std::move(basis)),
      optionen_(std::move(optionen)) {
    while (basis_.endsWith(QLatin1Char('/')))
        basis_.chop(1);
}

// Only 200, 201 and 202 count as success. 401/403 point at the key, 406/415/422 at the file
// (quoting the status), and 429 at too many requests. Every other status is a failure that quotes
// the number.
UebertragungsErgebnis uebertragungsergebnis(long status) {
    switch (status) {
    case 200:
    case 201:
    case 202:
        return {true,
                QStringLiteral("Beleg an Lexware Office übertragen. Er liegt jetzt dort in der "
                               "Belegablage.")};
    case 401:
    case 403:
        return {false,
                QStringLiteral("Lexware Office hat den API-Schlüssel abgelehnt. Bitte in den "
                               "Einstellungen prüfen — der Schlüssel kommt aus deinem "
                               "Lexware-Konto (Public API).")};
    case 406:
    case 415:
    case 422:
        return {false,
                QStringLiteral("Lexware Office hat die Datei nicht angenommen (Antwort %1). Der "
                               "Beleg bleibt unverändert bei dir — bitte über \u201EWeitergeben\" "
                               "oder E-Mail übergeben.")
                    .arg(status)};
    case 429:
        return {false,
                QStringLiteral("Lexware Office bremst gerade (zu viele Anfragen). In ein paar "
                               "Minuten noch einmal versuchen.")};
    default:
        return {false, QStringLiteral("Übertragung fehlgeschlagen (Antwort %1). Der Beleg bleibt "
                                      "unverändert bei dir.")
                           .arg(status)};
    }
}

UebertragungsErgebnis Buchhaltungsupload::sendeBeleg(const QString &dateiname,
                                                     const QByteArray &bytes) const {
    // One shared result for every case where no usable HTTP status came back. The user sees the
    // same text whether the form, a header or the transfer itself failed.
    const UebertragungsErgebnis keineVerbindung{
        false, QStringLiteral("Keine Verbindung zu Lexware Office. Internet prüfen und noch einmal "
                              "versuchen — der Beleg bleibt unverändert bei dir.")};
    CurlSitzung sitzung(optionen_);
    CURL *h = sitzung.handle();
    const QByteArray adresse = endpunkt().toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, adresse.constData());
    // The key travels only over TLS.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, verwirf);

    // The form is owned by the session, so it stays alive until fuehreAus has finished. It is null
    // when the handle or the form could not be allocated.
    curl_mime *form = sitzung.neueForm();
    if (!form)
        return keineVerbindung;
    curl_mimepart *typ = curl_mime_addpart(form);
    curl_mime_name(typ, "type");
    curl_mime_data(typ, "voucher", CURL_ZERO_TERMINATED);
    curl_mimepart *datei = curl_mime_addpart(form);
    curl_mime_name(datei, "file");
    // The file part gets the raw bytes with an explicit length, so binary content with zero bytes
    // inside is sent whole.
    curl_mime_data(datei, bytes.constData(), size_t(bytes.size()));
    curl_mime_filename(datei, dateiname.toUtf8().constData());
    curl_mime_type(datei, "application/octet-stream");

    // Headers are appended one at a time; if any append fails, the upload stops before anything is
    // sent.
    CurlListe kopf;
    if (!haengeAn(kopf, "Authorization: Bearer " + schluessel_.toUtf8()) ||
        !haengeAn(kopf, "Accept: application/json"))
        return keineVerbindung;
    sitzung.setzeListe(CURLOPT_HTTPHEADER, std::move(kopf));

    const CURLcode code = sitzung.fuehreAus();
    // A status of 0 means no HTTP status line was read, for example when the connection broke
    // early. That counts as no connection even if libcurl itself reported success.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status == 0)
        return keineVerbindung;
    return uebertragungsergebnis(status);
}

std::optional<QString> gespeicherterApiSchluessel(Geheimnisspeicher &geheimnisse) {
    try {
        // Blank or whitespace-only keys count as absent. Any exception from the store also means
        // no key, so callers never see a throw.
        const auto key = geheimnisse.lesen(QString::fromLatin1(lexofficeSchluessel));
        if (!key || key->trimmed().isEmpty())
            return std::nullopt;
        return key->trimmed();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> gespeicherteBuchhaltungsMail(const Einstellungen &einstellungen) {
    try {
        const QString adresse = einstellungen.text(mailSchluessel).trimmed();
        if (adresse.isEmpty())
            return std::nullopt;
        return adresse;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void speichereUebergabeEinstellungen(Einstellungen &einstellungen, Geheimnisspeicher &geheimnisse,
                                     const QString &adresse, const QString &apiSchluessel) {
    // The address is written even when empty, which clears it. An empty key deletes the stored
    // secret instead of saving an empty one.
    einstellungen.schreiben(mailSchluessel, adresse.trimmed());
    const QString key = apiSchluessel.trimmed();
    if (key.isEmpty())
        geheimnisse.loeschen(QString::fromLatin1(lexofficeSchluessel));
    else
        geheimnisse.schreiben(QString::fromLatin1(lexofficeSchluessel), key);
}

} // namespace kontorello::domain
