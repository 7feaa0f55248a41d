/*
 * Checks that ladeQtUebersetzungen installs Qt's own catalogs: a Qt string is untranslated before
 * the call, the call reports qtbase and qtdeclarative as loaded, and afterwards the same string
 * comes out in German.
 */
#include "plattform/uebersetzung.h"

#include <QCoreApplication>
#include <QTest>

// Qt's own texts come out German once the catalogs are installed, whatever the locale.
class UebersetzungTest : public QObject {
    Q_OBJECT

private slots:
    void qtSprichtDeutsch() {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        const QStringList geladen =
            kontorello::plattform::ladeQtUebersetzungen(*QCoreApplication::instance());
        QCOMPARE(geladen, QStringList({QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }
};

QTEST_GUILESS_MAIN(UebersetzungTest)
#include "uebersetzung_test.moc"
