#pragma once

#include "domain/basis/einstellungen.h"
#include "domain/basis/geheimnisse.h"
#include "domain/netz/buchhaltung_api.h"
#include "domain/netz/versand.h"

#include <QObject>
#include <QString>

class QQmlEngine;

namespace kontorello::ui {

// What the mail, mailbox and hand-over screens need from the composition root: the
// preferences, the credential store and the network settings. The host builds one and puts
// it on the engine; view models find it there when QML creates them, tests hand it in.
class NetzDienste : public QObject {
    Q_OBJECT
public:
    NetzDienste(domain::Einstellungen &einstellungen, domain::Geheimnisspeicher &geheimnisse,
                QObject *parent = nullptr)
        : QObject(parent), einstellungen_(einstellungen), geheimnisse_(geheimnisse) {}

    domain::Einstellungen &einstellungen() { return einstellungen_; }
    domain::Geheimnisspeicher &geheimnisse() { return geheimnisse_; }

    // Trust store and time limits of every connection; tests point them at their own CA.
    domain::Netzoptionen optionen;
    QString uploadBasis = domain::Buchhaltungsupload::standardBasis();

    // Makes `dienste` known to every view model created by `engine`.
    static void verbinde(QQmlEngine &engine, NetzDienste &dienste);
    // The services of the engine that created `objekt`, or null when the host gave none.
    static NetzDienste *von(const QObject *objekt);

private:
    domain::Einstellungen &einstellungen_;
    domain::Geheimnisspeicher &geheimnisse_;
};

} // namespace kontorello::ui
