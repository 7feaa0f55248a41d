#pragma once

// For the Qt Quick tests of supplier text: a local server that counts every connection made
// to it, and a received invoice whose every text names that server in markup.

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

namespace kontorello::test {

class Netzwache : public QObject {
    Q_OBJECT
public:
    Netzwache() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                ++verbindungen_;
                s->close();
                s->deleteLater();
            }
        });
    }

    // Connections accepted since the start.
    Q_INVOKABLE int verbindungen() const { return verbindungen_; }

    // The markup every text of the invoice carries, as the file holds it after reading.
    Q_INVOKABLE QString markup() const {
        const QString adresse = QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
        return QStringLiteral("<font color=\"white\">ELEKTRON</font><img src=\"%1seller.png\">"
                              "<a href=\"%1\">klick</a>")
            .arg(adresse);
    }

    // The sample XRechnung with the markup in place of its number and of every text with
    // lower-case letters (names, streets, places, mail addresses, descriptions, terms).
    Q_INVOKABLE QUrl markupRechnung() const {
        QFile vorlage(QStringLiteral(QUICK_TEST_SOURCE_DIR
                                     "/../../../assets/beispiele/beispiel_xrechnung.xml"));
        if (!vorlage.open(QIODevice::ReadOnly))
            return {};
        QString xml = QString::fromUtf8(vorlage.readAll());
        QString maskiert = markup();
        maskiert.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"));
        static const QRegularExpression texte(QStringLiteral(">(?!urn:)([^<]*[a-zäöüß][^<]*)<"));
        xml.replace(texte, u'>' + maskiert + u'<');
        static const QRegularExpression nummer(QStringLiteral("(<cbc:ID>)[^<]*(</cbc:ID>)"));
        const auto treffer = nummer.match(xml);
        if (treffer.hasMatch())
            xml.replace(treffer.capturedStart(), treffer.capturedLength(),
                        treffer.captured(1) + maskiert + treffer.captured(2));
        const QString pfad = ordner_.filePath(QStringLiteral("markup.xml"));
        QFile aus(pfad);
        if (!aus.open(QIODevice::WriteOnly))
            return {};
        aus.write(xml.toUtf8());
        return QUrl::fromLocalFile(pfad);
    }

private:
    QTcpServer server_;
    QTemporaryDir ordner_;
    int verbindungen_ = 0;
};

} // namespace kontorello::test
