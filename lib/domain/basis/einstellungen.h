#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>

namespace kontorello::domain {

// The per-user key-value preferences (seller profile, accounts, export settings). The desktop
// implementation sits on QSettings; tests and the command-line tool use the in-memory one.
// Secrets never go here: they belong to the credential store.
class Einstellungen {
public:
    virtual ~Einstellungen() = default;
    // None when the key is not set. Throws SpeicherFehler when the store cannot be read.
    virtual std::optional<QVariant> lesen(const QString &schluessel) const = 0;
    // Throws SpeicherFehler when the store cannot be written.
    virtual void schreiben(const QString &schluessel, const QVariant &wert) = 0;
    virtual void entfernen(const QString &schluessel) = 0;
    virtual QStringList schluessel() const = 0;

    QString text(const QString &schluessel) const {
        const auto w = lesen(schluessel);
        return w ? w->toString() : QString();
    }

    // A setting stored as JSON object text; none when missing, empty, unreadable or not an
    // object. Never throws: a damaged entry reads like a missing one.
    std::optional<nlohmann::ordered_json> jsonObjekt(const QString &schluessel) const {
        try {
            const QString t = text(schluessel);
            if (t.trimmed().isEmpty())
                return std::nullopt;
            auto j = nlohmann::ordered_json::parse(t.toStdString());
            if (!j.is_object())
                return std::nullopt;
            return j;
        } catch (...) {
            return std::nullopt;
        }
    }
    // Stores a JSON value as compact text.
    void schreibeJson(const QString &schluessel, const nlohmann::ordered_json &wert) {
        schreiben(schluessel,
                  QString::fromStdString(
                      wert.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
    }
};

// Preferences held in memory only.
class SpeicherEinstellungen : public Einstellungen {
public:
    std::optional<QVariant> lesen(const QString &s) const override {
        const auto it = werte_.constFind(s);
        if (it == werte_.constEnd())
            return std::nullopt;
        return *it;
    }
    void schreiben(const QString &s, const QVariant &w) override { werte_.insert(s, w); }
    void entfernen(const QString &s) override { werte_.remove(s); }
    QStringList schluessel() const override { return werte_.keys(); }

private:
    QMap<QString, QVariant> werte_;
};

} // namespace kontorello::domain
