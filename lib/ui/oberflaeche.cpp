#include "oberflaeche.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickStyle>

namespace kontorello::ui {

namespace {

// The screens never fetch anything from a network: an address in a supplier's text (an image
// in markup, say) must not reach out. Local files and the app's resources stay readable.
class OhneNetz : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &anfrage,
                                 QIODevice *daten) override {
        const QString schema = anfrage.url().scheme();
        if (schema == QLatin1String("file") || schema == QLatin1String("qrc") ||
            schema == QLatin1String("data"))
            return QNetworkAccessManager::createRequest(op, anfrage, daten);
        // An unknown scheme ends in an error reply without any connection.
        QNetworkRequest gesperrt(anfrage);
        gesperrt.setUrl(QUrl(QStringLiteral("gesperrt:netz")));
        return QNetworkAccessManager::createRequest(op, gesperrt, daten);
    }
};

class OhneNetzFabrik : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *eltern) override { return new OhneNetz(eltern); }
};

} // namespace

void richteEngineEin(QQmlEngine &engine) {
    static OhneNetzFabrik ohneNetz;
    engine.setNetworkAccessManagerFactory(&ohneNetz);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

QUrl hauptfensterUrl() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Kontorello/Ui/Main.qml"));
}

} // namespace kontorello::ui
