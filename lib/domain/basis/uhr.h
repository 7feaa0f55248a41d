#pragma once

#include <QDate>
#include <QDateTime>

namespace kontorello::domain {

// The one source of "now" and "today", injectable so that tests run on a fixed date.
class Uhr {
public:
    virtual ~Uhr() = default;
    virtual QDateTime jetzt() const { return QDateTime::currentDateTime(); }
    QDate heute() const { return jetzt().date(); }
};

// A clock that stands still at the moment it was given.
class FesteUhr : public Uhr {
public:
    explicit FesteUhr(QDateTime moment) : moment_(std::move(moment)) {}
    QDateTime jetzt() const override { return moment_; }
    void stelle(const QDateTime &moment) { moment_ = moment; }

private:
    QDateTime moment_;
};

} // namespace kontorello::domain
