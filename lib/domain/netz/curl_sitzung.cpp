/*
 * Wraps one libcurl easy handle together with its own multi handle, so transfers run through
 * curl_multi and the closing goodbye can be bounded. The constructor sets timeouts, peer and host
 * verification, an optional CA file and a debug hook that watches incoming header lines for
 * refusals. Callers then attach a URL, header lists or a form, which the session keeps, and call
 * fuehreAus, possibly several times over the same connection. The destructor tears down the multi
 * handle before the easy handle. fehlerdetail and netzfehlertext turn a CURLcode into text.
 */
#include "domain/netz/curl_sitzung.h"

#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace kontorello::domain {

namespace {
// curl_global_init must run once before any handle is used and is not itself thread-safe.
// call_once guarantees a single call even when sessions start on several threads.
void initialisiereCurl() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

bool haengeAn(CurlListe &liste, const QByteArray &zeile) {
    curl_slist *neu = curl_slist_append(liste.get(), zeile.constData());
    if (!neu)
        return false;
    // curl_slist_append returns the head, which is a new node only for an empty list.
    static_cast<void>(liste.release());
    liste.reset(neu);
    return true;
}

// Only the goodbye bound is kept from the options; everything else goes into the handle at once. A
// failed easy init does not throw: the session stays unusable and fuehreAus then reports
// CURLE_FAILED_INIT.
CurlSitzung::CurlSitzung(const Netzoptionen &optionen)
    : abschiedsfrist_(optionen.abschiedsfristSek) {
    initialisiereCurl();
    easy_.reset(curl_easy_init());
    multi_.reset(curl_multi_init());
    CURL *h = easy_.get();
    if (!h)
        return;
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters when transfers run
    // on worker threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, puffer_);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(optionen.verbindungsfristMs));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(optionen.antwortfristSek));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!optionen.zertifikate.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, optionen.zertifikate.toLocal8Bit().constData());
    // Only the server's replies are looked at; what we send (credentials) is never recorded.
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &CurlSitzung::mitschnitt);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    // libcurl calls the debug function only while VERBOSE is on. With the callback set, nothing is
    // printed.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
}

CurlSitzung::~CurlSitzung() {
    CURL *h = easy_.get();
    CURLM *m = multi_.get();
    if (h && m) {
        // The cache closes the connection (QUIT / LOGOUT) with the timeouts of the handle
        // added last, so the short goodbye bound is handed over by adding the handle once more.
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(abschiedsfrist_));
        curl_multi_add_handle(m, h);
        curl_multi_remove_handle(m, h);
    }
    // The cache first (it says goodbye), then the handle; URL, lists and form after both.
    multi_.reset();
    easy_.reset();
}

void CurlSitzung::setzeUrl(CurlUrl url) {
    if (easy_)
        curl_easy_setopt(easy_.get(), CURLOPT_CURLU, url.get());
    url_ = std::move(url);
}

void CurlSitzung::setzeListe(CURLoption option, CurlListe liste) {
    if (easy_)
        curl_easy_setopt(easy_.get(), option, liste.get());
    listen_.push_back(std::move(liste));
}

curl_mime *CurlSitzung::neueForm() {
    if (!easy_)
        return nullptr;
    form_.reset(curl_mime_init(easy_.get()));
    curl_easy_setopt(easy_.get(), CURLOPT_MIMEPOST, form_.get());
    return form_.get();
}

// Debug hook that inspects only incoming header lines, cut to 512 bytes. A line starting with a
// 4xx or 5xx code (space or dash after it) or an IMAP NO/BAD reply replaces the stored refusal, so
// the last one wins. Example: "A003 NO [AUTHENTICATIONFAILED] Invalid" is kept. The hook always
// returns 0, as libcurl requires.
int CurlSitzung::mitschnitt(CURL *, curl_infotype art, char *daten, size_t groesse, void *nutzer) {
    if (art != CURLINFO_HEADER_IN)
        return 0;
    auto *s = static_cast<CurlSitzung *>(nutzer);
    const QString zeile =
        QString::fromUtf8(daten, qsizetype(std::min<size_t>(groesse, 512))).trimmed();
    static const QRegularExpression ablehnung(QStringLiteral("^[45]\\d\\d[ -]"));
    static const QRegularExpression imapNein(QStringLiteral("^\\S+ (NO|BAD) "));
    if (ablehnung.match(zeile).hasMatch() || imapNein.match(zeile).hasMatch())
        s->ablehnung_ = zeile;
    return 0;
}

CURLcode CurlSitzung::fuehreAus() {
    CURL *h = easy_.get();
    CURLM *m = multi_.get();
    // The error buffer and refusal are cleared because one session may run several transfers, and
    // each run should report only its own failure.
    puffer_[0] = 0;
    ablehnung_.clear();
    if (!h || !m)
        return CURLE_FAILED_INIT;
    if (curl_multi_add_handle(m, h) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // Drives the multi handle until no transfer is left running, waiting up to 500 ms for socket
    // activity between rounds.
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
    // The transfer's own result arrives only as a DONE message. If none is read, a perform error
    // leaves CURLE_FAILED_INIT, and otherwise CURLE_OK stands.
    while (CURLMsg *msg = curl_multi_info_read(m, &rest))
        if (msg->msg == CURLMSG_DONE)
            ergebnis = msg->data.result;
    // Removing the handle leaves the connection in the multi cache, so the next fuehreAus can add
    // the handle again and reuse it.
    curl_multi_remove_handle(m, h);
    return ergebnis;
}

QString CurlSitzung::fehlerdetail(CURLcode code) const {
    return puffer_[0] ? QString::fromUtf8(puffer_) : QString::fromUtf8(curl_easy_strerror(code));
}

// The prefixes match the phrases abrufKlartext looks for. For example, CURLE_COULDNT_CONNECT gives
// "socket error: …" and so maps to the server-unreachable message.
QString CurlSitzung::netzfehlertext(CURLcode code) const {
    const QString detail = fehlerdetail(code);
    switch (code) {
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

} // namespace kontorello::domain
