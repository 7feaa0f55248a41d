/*
 * Tests for the seller profile: saving to and loading from a SpeicherEinstellungen store, reading
 * the small-business flag from text, the completeness rule, conversion to a Partei, and a logo
 * kept as a file in a folder. Several slots start from vollesProfil and then blank single fields.
 * The profile is written with speichere and read back with the static laden, so equality of the
 * two profiles shows every field survives. The logo functions are static, take a folder path and
 * keep the bytes in "logo.bild".
 */
#include "domain/rechnung/verkaeuferprofil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello::domain;

namespace {

// Every field is filled, and kleinunternehmer is true so the flag differs from its default.
Verkaeuferprofil vollesProfil() {
    Verkaeuferprofil p;
    p.name = QStringLiteral("Muster GmbH");
    p.strasse = QStringLiteral("Hauptstraße 1");
    p.plz = QStringLiteral("10115");
    p.ort = QStringLiteral("Berlin");
    p.ustId = QStringLiteral("DE123456788");
    p.steuernummer = QStringLiteral("181/815/08155");
    p.iban = QStringLiteral("DE02120300000000202051");
    p.email = QStringLiteral("rechnung@muster.de");
    p.telefon = QStringLiteral("030 123456");
    p.kleinunternehmer = true;
    return p;
}

} // namespace

class VerkaeuferprofilTest : public QObject {
    Q_OBJECT

private slots:
    void leereEinstellungenGebenLeeresProfil() {
        const SpeicherEinstellungen e;
        // An empty store gives a default-constructed profile, not an error.
        QCOMPARE(Verkaeuferprofil::laden(e), Verkaeuferprofil());
    }

    void speichernUndLaden() {
        SpeicherEinstellungen e;
        const Verkaeuferprofil p = vollesProfil();
        p.speichere(e);
        // Ten keys, matching the ten fields set in vollesProfil.
        QCOMPARE(e.schluessel().size(), 10);
        QCOMPARE(e.lesen("profil_ustid"), QVariant(QStringLiteral("DE123456788")));
        // The flag is stored as a bool value, not as text.
        QCOMPARE(e.lesen("profil_klein")->typeId(), QMetaType::Bool);
        QCOMPARE(Verkaeuferprofil::laden(e), p);
    }

    // An ini file hands booleans back as text.
    void kleinunternehmerAusText_data() {
        QTest::addColumn<QVariant>("wert");
        QTest::addColumn<bool>("klein");
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
        // A real bool read back is accepted as well.
        QTest::newRow("bool") << QVariant(true) << true;
    }
    void kleinunternehmerAusText() {
        QFETCH(QVariant, wert);
        QFETCH(bool, klein);
        SpeicherEinstellungen e;
        e.schreiben("profil_klein", wert);
        QCOMPARE(Verkaeuferprofil::laden(e).kleinunternehmer, klein);
    }

    void vollstaendig_data() {
        QTest::addColumn<QString>("ustId");
        QTest::addColumn<QString>("steuernummer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vollstaendig");
        // Complete needs a name plus at least one of USt-IdNr. or Steuernummer; either one alone
        // is enough.
        QTest::newRow("ohne Steuerkennung") << ""
                                            << ""
                                            << "Muster GmbH" << false;
        QTest::newRow("mit USt-IdNr.") << "DE123456788"
                                       << ""
                                       << "Muster GmbH" << true;
        QTest::newRow("mit Steuernummer") << ""
                                          << "181/815/08155"
                                          << "Muster GmbH" << true;
        QTest::newRow("ohne Name") << "DE123456788"
                                   << ""
                                   << "" << false;
    }
    void vollstaendig() {
        QFETCH(QString, ustId);
        QFETCH(QString, steuernummer);
        QFETCH(QString, name);
        QFETCH(bool, vollstaendig);
        Verkaeuferprofil p = vollesProfil();
        p.ustId = ustId;
        p.steuernummer = steuernummer;
        p.name = name;
        QCOMPARE(p.vollstaendig(), vollstaendig);
        // Whatever the row, an empty town makes the profile incomplete.
        p.ort.clear();
        QVERIFY(!p.vollstaendig());
    }

    void alsPartei() {
        const Partei voll = vollesProfil().alsPartei();
        QCOMPARE(voll.name, QStringLiteral("Muster GmbH"));
        // vollesProfil sets no country, yet the Partei carries DE.
        QCOMPARE(voll.land, QStringLiteral("DE"));
        QCOMPARE(voll.ustId, QStringLiteral("DE123456788"));
        QCOMPARE(voll.email, QStringLiteral("rechnung@muster.de"));
        // kennung and kuerzel are left unset.
        QVERIFY(!voll.kennung && !voll.kuerzel);

        // Blank text fields turn into unset values in the Partei, not into empty strings.
        Verkaeuferprofil p = vollesProfil();
        p.email.clear();
        p.telefon.clear();
        p.steuernummer.clear();
        const Partei ohne = p.alsPartei();
        QVERIFY(!ohne.email);
        QVERIFY(!ohne.telefon);
        QVERIFY(!ohne.steuernummer);
    }

    void logoSchreibenLesenLoeschen() {
        QTemporaryDir ordner;
        // A fresh folder has no logo.
        QVERIFY(!Verkaeuferprofil::ladeLogo(ordner.path()));
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        Verkaeuferprofil::speichereLogo(ordner.path(), png);
        QVERIFY(QFile::exists(ordner.filePath("logo.bild")));
        QCOMPARE(Verkaeuferprofil::ladeLogo(ordner.path()), png);
        // A second save replaces the content, and the bytes are not checked for being an image:
        // six bytes of text are kept as they are.
        Verkaeuferprofil::speichereLogo(ordner.path(), "GIF89a");
        QCOMPARE(Verkaeuferprofil::ladeLogo(ordner.path()), QByteArray("GIF89a"));
        Verkaeuferprofil::loescheLogo(ordner.path());
        QVERIFY(!Verkaeuferprofil::ladeLogo(ordner.path()));
        Verkaeuferprofil::loescheLogo(ordner.path()); // nothing to delete is fine
    }

    void logoFehler() {
        QTemporaryDir ordner;
        // Writing into a folder that doesn't exist throws SpeicherFehler.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler,
                                 Verkaeuferprofil::speichereLogo(ordner.filePath("fehlt"), "x"));
        // Reading never fails: an unreadable "logo.bild" simply means no logo.
        QVERIFY(QDir(ordner.path()).mkdir("logo.bild"));
        QVERIFY(!Verkaeuferprofil::ladeLogo(ordner.path()));
        // Unlike reading, deleting throws when "logo.bild" is a directory.
        QVERIFY_THROWS_EXCEPTION(SpeicherFehler, Verkaeuferprofil::loescheLogo(ordner.path()));
    }
};

QTEST_GUILESS_MAIN(VerkaeuferprofilTest)
#include "verkaeuferprofil_test.moc"
