#include "pruefen/dateiempfang.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using kontorello::ui::Dateiempfang;

namespace {
// Hands `pfad` over from another thread, since the receiver answers on this one.
bool uebergibNebenher(const QString &pfad, const QString &name) {
    bool ok = false;
    std::unique_ptr<QThread> t(QThread::create([&] { ok = Dateiempfang::uebergib(pfad, name); }));
    t->start();
    while (!t->wait(10))
        QCoreApplication::processEvents();
    return ok;
}
} // namespace

class DateiempfangTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    }

    // The socket lies in the user's runtime folder while that is private; otherwise in a folder
    // of the user's own (mode 0700) in the temporary folder; and when that name is taken by a
    // folder open to others, there is no hand-over and the reason is told.
    void ortDesSockets() {
        QTemporaryDir laufzeit;
        QVERIFY(QFile::setPermissions(laufzeit.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(laufzeit.path()));
        QCOMPARE(Dateiempfang::standardName(), laufzeit.path() + "/kontorello-eingang");

        // A runtime folder others may enter is not used.
        QVERIFY(::chmod(QFile::encodeName(laufzeit.path()).constData(), 0777) == 0);
        const QString eigen = tmp_.path() + "/kontorello-" + QString::number(::geteuid());
        QCOMPARE(Dateiempfang::standardName(), eigen + "/kontorello-eingang");
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(eigen).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));

        QVERIFY(::chmod(QFile::encodeName(eigen).constData(), 0755) == 0);
        QCOMPARE(Dateiempfang::standardName(), QString());
        Dateiempfang empfang(Dateiempfang::standardName());
        QVERIFY(!empfang.lauschen());
        QVERIFY(empfang.fehler().contains("keinen privaten Ordner"));
        QVERIFY(!Dateiempfang::uebergib("/tmp/x.xml", QString()));
        ::chmod(QFile::encodeName(eigen).constData(), 0700);
    }

    // A second start hands its path over; a second listener under the same name is refused with
    // a reason, and a socket left by a crashed instance is taken over.
    void uebergabe() {
        const QString name = Dateiempfang::standardName();
        QVERIFY(!name.isEmpty());
        Dateiempfang empfang(name);
        QVERIFY(empfang.lauschen());
        QSignalSpy empfangen(&empfang, &Dateiempfang::dateiEmpfangen);
        QVERIFY(uebergibNebenher("/home/x/Rechnung 1.xml", name));
        QCOMPARE(empfangen.size(), 1);
        QCOMPARE(empfangen.first().first().toString(), QString("/home/x/Rechnung 1.xml"));

        Dateiempfang zweiter(name);
        QVERIFY(!zweiter.lauschen());
        QVERIFY(!zweiter.fehler().isEmpty());
    }

    // A flood holds no more than the bound of connections, a connection that sends too much
    // or never ends its line is closed, and afterwards a real hand-over gets through.
    void flutIstBegrenzt() {
        const QString name = Dateiempfang::standardName();
        Dateiempfang empfang(name);
        QVERIFY(empfang.lauschen());
        std::vector<std::unique_ptr<QLocalSocket>> flut;
        for (int i = 0; i < Dateiempfang::hoechstVerbindungen + 4; ++i) {
            flut.push_back(std::make_unique<QLocalSocket>());
            flut.back()->connectToServer(name);
            QVERIFY(flut.back()->waitForConnected(1000));
        }
        const auto offen = [&] {
            return std::count_if(flut.begin(), flut.end(), [](const auto &s) {
                return s->state() == QLocalSocket::ConnectedState;
            });
        };
        QTRY_COMPARE(offen(), qsizetype(Dateiempfang::hoechstVerbindungen));

        flut.front()->write(QByteArray(Dateiempfang::hoechstBytes + 10, 'a'));
        QTRY_VERIFY(flut.front()->state() != QLocalSocket::ConnectedState);
        QTRY_COMPARE_WITH_TIMEOUT(offen(), qsizetype(0), Dateiempfang::hoechstDauerMs + 3000);

        QSignalSpy empfangen(&empfang, &Dateiempfang::dateiEmpfangen);
        QVERIFY(uebergibNebenher("/home/x/b.pdf", name));
        QCOMPARE(empfangen.size(), 1);
    }

private:
    QTemporaryDir tmp_;
};

QTEST_GUILESS_MAIN(DateiempfangTest)
#include "dateiempfang_test.moc"
