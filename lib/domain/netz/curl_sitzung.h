#pragma once

// Internal to the network target: the only header that exposes libcurl types.

#include "domain/netz/netzoptionen.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <memory>
#include <vector>

namespace kontorello::domain {

// Owners of the libcurl objects, so that no early return can leak one.
struct CurlUrlFreigabe {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
struct CurlListenFreigabe {
    void operator()(curl_slist *liste) const { curl_slist_free_all(liste); }
};
struct CurlMimeFreigabe {
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFreigabe>;
using CurlListe = std::unique_ptr<curl_slist, CurlListenFreigabe>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeFreigabe>;

// Appends one line to a list; on failure the list stays as it was and false comes back.
bool haengeAn(CurlListe &liste, const QByteArray &zeile);

// One libcurl easy handle on its own connection cache, shared by SMTP, IMAP and the upload.
// It owns the URL, lists and form it is given, so they outlive every use by the handle;
// closing it says goodbye to the server (QUIT / LOGOUT) within `abschiedsfristSek`.
class CurlSitzung {
public:
    explicit CurlSitzung(const Netzoptionen &optionen);
    ~CurlSitzung();
    CurlSitzung(const CurlSitzung &) = delete;
    CurlSitzung &operator=(const CurlSitzung &) = delete;

    // Prepared with the timeouts, the trust store and the error buffer; null only when libcurl
    // could not allocate it, and then fuehreAus() fails with CURLE_FAILED_INIT.
    CURL *handle() const { return easy_.get(); }

    // Hands the URL to the handle (CURLOPT_CURLU) and keeps it; null when none was given.
    CURLU *url() const { return url_.get(); }
    void setzeUrl(CurlUrl url);
    // CURLOPT_MAIL_RCPT, CURLOPT_HTTPHEADER …: the list is kept until the session ends.
    void setzeListe(CURLoption option, CurlListe liste);
    // A form for CURLOPT_MIMEPOST, created on this handle and kept until the session ends.
    curl_mime *neueForm();

    // Runs one transfer; returns the CURLcode.
    CURLcode fuehreAus();
    // libcurl's detail text of the last error.
    QString fehlerdetail(CURLcode code) const;
    // The last 4xx/5xx (SMTP, HTTP) or tagged NO/BAD (IMAP) reply line, empty when none.
    QString letzteAblehnung() const { return ablehnung_; }
    // Plain error category words for network failures that the error tables recognise.
    QString netzfehlertext(CURLcode code) const;

private:
    static int mitschnitt(CURL *, curl_infotype art, char *daten, size_t groesse, void *nutzer);

    struct EasyFreigabe {
        void operator()(CURL *h) const { curl_easy_cleanup(h); }
    };
    struct MultiFreigabe {
        void operator()(CURLM *m) const { curl_multi_cleanup(m); }
    };

    // Declared first, so that they are freed only after the handle that points at them.
    CurlUrl url_;
    std::vector<CurlListe> listen_;
    CurlMime form_;
    std::unique_ptr<CURLM, MultiFreigabe> multi_;
    std::unique_ptr<CURL, EasyFreigabe> easy_;
    int abschiedsfrist_ = 5;
    char puffer_[CURL_ERROR_SIZE] = {};
    QString ablehnung_;
};

} // namespace kontorello::domain
