#pragma once

#include <QString>
#include <QtGlobal>

namespace kontorello::domain {

// Settings every network operation of the mail and upload modules shares.
struct Netzoptionen {
    // PEM file with the trusted certificate authorities; empty means the system's trust store.
    // Certificate checks are never switched off.
    QString zertifikate;
    int verbindungsfristMs = 20000;
    // Bound for each single server reply, so a stalled server cannot hold a worker forever.
    int antwortfristSek = 60;
    // Bound for the goodbye (QUIT / LOGOUT) when the connection is closed.
    int abschiedsfristSek = 5;
    // The largest single mail the mailbox check reads; larger ones are skipped, not fetched.
    qint64 maxNachrichtBytes = qint64(64) * 1024 * 1024;
};

} // namespace kontorello::domain
