// The real QML of the mail dialogs and the mailbox card against the local SMTP and IMAP test
// servers: the set-up dialog's connection test, saving, the send dialog, and a mailbox check
// whose find opens on the validation page.

#include "app_dienste.h"
#include "app_speicher.h"
#include "domain/netz/postfach_speicher.h"
#include "domain/netz/versand_speicher.h"
#include "mail/netz_dienste.h"
#include "oberflaeche.h"
#include "plattform/datenordner.h"
#include "plattform/teilen.h"

#undef TESTDATEN
// testserver.h is included with TESTDATEN pointing at the mail tests' data folder; the #undef
// drops any earlier definition so the redefinition is allowed.
#define TESTDATEN QUELLORDNER "/tests/mail/daten"
#include "../mail/testserver.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kontorello;
using namespace kontorello::domain;

// Runs the real QML components in one window and one engine, both built once in initTestCase. The
// settings and secrets are never reset between tests, so an account saved in one test is still
// present in the later ones.
class MailDialogeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Testserver> smtp_, imap_;
    // Serves as the data folder and holds the test PDF; it is removed together with the test
    // object.
    QTemporaryDir temp_;
    // The settings and secrets are shared by Datenordner, NetzDienste and the tests' own checks
    // such as versandBereit.
    SpeicherEinstellungen einstellungen_;
    SpeicherGeheimnisse geheimnisse_;
    // Each service is held in a unique_ptr so that it can be built in initTestCase only after both
    // servers are confirmed running, in the order of their dependencies.
    std::unique_ptr<plattform::Datenordner> ordner_;
    std::unique_ptr<ui::AppSpeicher> speicher_;
    std::unique_ptr<plattform::Teilen> teilen_;
    std::unique_ptr<ui::AppDienste> app_;
    std::unique_ptr<ui::NetzDienste> netz_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> fenster_;

    // Creates `qml` inside a window; the object is owned by the window's content item.
    QObject *erzeuge(const QByteArray &qml) {
        QQmlComponent k(engine_.get());
        // The imports are prepended, so callers pass only the element text.
        k.setData("import QtQuick\nimport Kontorello.Ui\n" + qml, QUrl());
        QObject *o = k.create();
        // On a QML error the errors are logged and null is returned; every caller checks the
        // result with QVERIFY.
        if (o == nullptr)
            qWarning() << k.errors();
        // Only visual items are parented into the window. Callers still delete the returned object
        // themselves when the test ends.
        if (auto *item = qobject_cast<QQuickItem *>(o))
            item->setParentItem(fenster_->contentItem());
        return o;
    }
    // Looks through object children and visual children (delegates of a Repeater are only
    // the latter).
    static QObject *kind(QObject *in, const char *name) {
        // Depth-first search in which the first object with a matching objectName wins.
        if (in == nullptr)
            return nullptr;
        if (in->objectName() == QLatin1String(name))
            return in;
        for (QObject *k : in->children())
            if (QObject *t = kind(k, name))
                return t;
        // Children of items are searched a second time through childItems, because Repeater
        // delegates are reachable only there.
        if (auto *item = qobject_cast<QQuickItem *>(in))
            for (QQuickItem *k : item->childItems())
                if (QObject *t = kind(k, name))
                    return t;
        return nullptr;
    }
    static void tippe(QObject *feld, const QString &text) {
        feld->setProperty("text", text);
        // Setting the text property alone would not emit textEdited, so handlers that react only
        // to user edits would not run.
        QMetaObject::invokeMethod(feld, "textEdited");
    }
    // Emitting clicked directly runs the onClicked handlers without any mouse event.
    static void klicke(QObject *knopf) { QMetaObject::invokeMethod(knopf, "clicked"); }
    // With KONTORELLO_FOTOS set, pictures of the window go there (look at them under xvfb).
    void foto(const QString &name) {
        const QString ordner = qEnvironmentVariable("KONTORELLO_FOTOS");
        if (ordner.isEmpty())
            return;
        // The short wait lets the scene render before the grab, so the picture shows the current
        // state.
        QTest::qWait(400);
        QDir().mkpath(ordner);
        fenster_->grabWindow().save(ordner + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase() {
        smtp_ = std::make_unique<Testserver>(QStringLiteral("smtp"));
        imap_ = std::make_unique<Testserver>(QStringLiteral("imap"));
        // The whole test case fails if either server did not start.
        QVERIFY(smtp_->laeuft());
        QVERIFY(imap_->laeuft());
        ordner_ = std::make_unique<plattform::Datenordner>(einstellungen_, temp_.path());
        // The data folder is passed as a callback, so AppSpeicher asks for it only when needed.
        speicher_ =
            std::make_unique<ui::AppSpeicher>([this] { return ordner_->datenverzeichnis(); });
        // Both opener callbacks report success without opening anything.
        teilen_ = std::make_unique<plattform::Teilen>(plattform::Dateioeffner{
            [](const QString &) { return true; }, [](const QString &) { return true; }});
        app_ = std::make_unique<ui::AppDienste>(*speicher_, *ordner_, *teilen_, QStringList{});
        netz_ = std::make_unique<ui::NetzDienste>(einstellungen_, geheimnisse_);
        // The SMTP server's certificate authority is trusted here; postfachKarte swaps in the IMAP
        // server's before connecting.
        netz_->optionen.zertifikate = smtp_->ca();
        engine_ = std::make_unique<QQmlEngine>();
        // The engine is set up and the services are registered before any component is created,
        // because the QML refers to them.
        ui::richteEngineEin(*engine_);
        ui::AppDienste::verbinde(*engine_, *app_);
        ui::NetzDienste::verbinde(*engine_, *netz_);
        fenster_ = std::make_unique<QQuickWindow>();
        fenster_->resize(1000, 900);
        fenster_->show();
    }
    void cleanupTestCase() {
        // The engine is released before the window. The objects created in the tests were already
        // deleted by the tests themselves.
        engine_.reset();
        fenster_.reset();
    }

    // The set-up dialog: a typed address with the test server, the connection test, saving;
    // then the send dialog goes out through that account.
    void versandEinrichtenUndSenden() {
        QObject *senden = erzeuge("SendenDialog {}");
        QVERIFY(senden);
        // Uses the string-based SIGNAL form with the QML signal's signature.
        QSignalSpy gesendet(senden, SIGNAL(gesendet(QDateTime, QString)));
        const QString pdf = temp_.filePath(QStringLiteral("RE-9.pdf"));
        {
            // The file is scoped so it is closed and flushed before the dialog reads it.
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.7 Beispiel");
        }
        // No account yet: the set-up dialog comes first.
        QMetaObject::invokeMethod(
            senden, "rechnungSenden", Q_ARG(QVariant, pdf), Q_ARG(QVariant, QStringLiteral("RE-9")),
            Q_ARG(QVariant, QStringLiteral("kunde@example.com")), Q_ARG(QVariant, 11900),
            Q_ARG(QVariant, "2025-03-05"), Q_ARG(QVariant, "2025-04-04"), Q_ARG(QVariant, "EUR"));
        QObject *einrichtung = senden->property("einrichtung").value<QObject *>();
        QVERIFY(einrichtung);
        // Opening is asynchronous, so QTRY polls until the dialog reports opened.
        QTRY_VERIFY(einrichtung->property("opened").toBool());
        tippe(kind(einrichtung, "adresse"), QStringLiteral("rechnung@example.org"));
        tippe(kind(einrichtung, "server"), QStringLiteral("127.0.0.1"));
        // The port is looked up by name from the test server.
        tippe(kind(einrichtung, "port"), QString::number(smtp_->port("starttls")));
        tippe(kind(einrichtung, "passwort"), QStringLiteral("richtig-geheim"));
        foto(QStringLiteral("versand_einrichtung"));
        QObject *pruefen = kind(einrichtung, "verbindungPruefen");
        klicke(pruefen);
        // The button is disabled as soon as the check starts, before any answer arrives.
        QVERIFY(!pruefen->property("enabled").toBool());
        QObject *meldung = kind(einrichtung, "pruefMeldung");
        // The network check may take up to 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(
            meldung->property("text").toString(),
            QStringLiteral("Verbindung steht — der Server hat die Anmeldung angenommen."), 30000);
        QVERIFY(pruefen->property("enabled").toBool());
        foto(QStringLiteral("versand_einrichtung_geprueft"));
        klicke(kind(einrichtung, "speichern"));
        QTRY_VERIFY(!einrichtung->property("visible").toBool());
        // After saving, versandBereit finds a complete account in the shared settings and secrets.
        QVERIFY(versandBereit(einstellungen_, geheimnisse_));

        // The send dialog follows with the invoice's texts.
        QObject *dialog = senden->property("dialog").value<QObject *>();
        // With the account in place, the send dialog opens next on its own.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Rechnung RE-9 senden"));
        QCOMPARE(kind(dialog, "an")->property("text").toString(),
                 QStringLiteral("kunde@example.com"));
        foto(QStringLiteral("senden"));
        klicke(kind(dialog, "senden"));
        // The second argument of gesendet is the notice text, which starts with the invoice
        // number.
        QTRY_COMPARE_WITH_TIMEOUT(gesendet.size(), 1, 30000);
        QVERIFY(gesendet.at(0).at(1).toString().startsWith(QStringLiteral("RE-9 um ")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The test owns the created object, so it deletes it here.
        delete senden;
    }

    // The mailbox card: connect through its dialog, check the IMAP test mailbox, open a find.
    void postfachKarte() {
        // The IMAP server's certificate authority replaces the SMTP one used in the previous test.
        netz_->optionen.zertifikate = imap_->ca();
        QObject *seite = erzeuge("PruefSeite { width: 1000; height: 900 }");
        QVERIFY(seite);
        QObject *karte = kind(seite, "postfachKarte");
        QVERIFY(karte);
        klicke(kind(karte, "postfachVerbinden"));
        QObject *dialog = karte->property("einrichtung").value<QObject *>();
        QTRY_VERIFY(dialog->property("opened").toBool());
        // This server expects a plain login name rather than an e-mail address.
        tippe(kind(dialog, "adresse"), QStringLiteral("rechnungen"));
        tippe(kind(dialog, "passwort"), QStringLiteral("imap-geheim"));
        tippe(kind(dialog, "server"), QStringLiteral("127.0.0.1"));
        tippe(kind(dialog, "port"), QString::number(imap_->port("imaps")));
        foto(QStringLiteral("postfach_einrichtung"));
        klicke(kind(dialog, "speichern"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Saving stores the mailbox account in the shared settings.
        QVERIFY(gespeicherterZugang(einstellungen_));

        QObject *knopf = kind(karte, "jetztNachsehen");
        // The check button appears only once an account is stored.
        QTRY_VERIFY(knopf->property("visible").toBool());
        klicke(knopf);
        // The label changes synchronously on the click, while the check itself runs in the
        // background.
        QCOMPARE(knopf->property("text").toString(), QStringLiteral("Sieht nach …"));
        // The button is re-enabled only when the mailbox check finishes, which may take up to 60
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(knopf->property("enabled").toBool(), 60000);
        QObject *fund = nullptr;
        // The assignment inside QTRY repeats the lookup until the first find's delegate exists.
        QTRY_VERIFY((fund = kind(karte, "fund0")) != nullptr);
        foto(QStringLiteral("postfach_funde"));
        klicke(fund);
        QObject *modell = seite->property("modell").value<QObject *>();
        // Clicking a find loads it into the page's model, which then reports that it has a current
        // document.
        QVERIFY(modell->property("hatAktuell").toBool());
        delete seite;
    }

    // Pictures of the page's states and of the hand-over and folder dialogs.
    void fotos() {
        // Skipped without a photo folder, because this test only takes pictures and asserts
        // nothing.
        if (qEnvironmentVariable("KONTORELLO_FOTOS").isEmpty())
            QSKIP("KONTORELLO_FOTOS not set");
        QObject *seite = erzeuge("PruefSeite { width: 1000; height: 900 }");
        QObject *modell = seite->property("modell").value<QObject *>();
        foto(QStringLiteral("pruefen_leer"));
        QMetaObject::invokeMethod(modell, "beispiel", Q_ARG(QString, QStringLiteral("XRechnung")));
        foto(QStringLiteral("pruefen_gruen"));
        QMetaObject::invokeMethod(modell, "beispiel",
                                  Q_ARG(QString, QStringLiteral("Mit Fehlern")));
        foto(QStringLiteral("pruefen_rot"));
        klicke(kind(seite, "aufbewahren"));
        foto(QStringLiteral("pruefen_aufbewahrt"));
        klicke(kind(seite, "lexware"));
        foto(QStringLiteral("uebergabe_rot_rueckfrage"));
        // The confirmation is closed so that it does not cover the later pictures.
        QMetaObject::invokeMethod(kind(seite, "rotRueckfrage"), "close");
        const QString b = QStringLiteral(QUELLORDNER "/assets/beispiele/");
        QMetaObject::invokeMethod(
            modell, "dateienGewaehlt",
            Q_ARG(QVariantList,
                  (QVariantList{b + "beispiel_xrechnung.xml", b + "beispiel_fehlerhaft.xml",
                                b + "beispiel_zugferd.pdf", b + "fehlt.xml"})));
        foto(QStringLiteral("pruefen_stapel"));
        QMetaObject::invokeMethod(seite, "uebergabeEinstellungenOeffnen");
        QObject *einstellungen = seite->property("uebergabeEinstellungen").value<QObject *>();
        foto(QStringLiteral("uebergabe_einstellungen"));
        QMetaObject::invokeMethod(einstellungen, "close");
        delete seite;
        QObject *frage = erzeuge("ErststartFrage {}");
        QObject *dialog = frage->property("dialog").value<QObject *>();
        // The dialog is opened by hand, since only its picture is wanted here.
        QMetaObject::invokeMethod(dialog, "open");
        foto(QStringLiteral("erststart"));
        delete frage;
    }
};

int main(int argc, char **argv) {
    // Set before any QML loads, so the controls use this style in the pictures.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    MailDialogeTest t;
    // A custom main is used instead of QTEST_MAIN so the style variable is set before the
    // application exists.
    return QTest::qExec(&t, argc, argv);
}

#include "mail_dialoge_test.moc"
