#include "domain/rechnung/girocode.h"

#include "domain/basis/format.h"

#include <QRegularExpression>

namespace kontorello::domain {

namespace {

constexpr int NAME_ZEICHEN = 70;
constexpr int TEXT_ZEICHEN = 140;
constexpr qsizetype NUTZLAST_BYTES = 331;
constexpr qint64 BETRAG_HOECHSTENS = 99'999'999'999; // 999.999.999,99 EUR

// A line break inside a field would end it early: control characters become blanks, and runs
// of white space one blank.
QString einzeilig(const QString &text) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        s += c.category() == QChar::Other_Control ? QChar(u' ') : c;
    return s.simplified();
}

// The first `n` characters, counting a surrogate pair as one.
QString vorne(const QString &text, qsizetype n) {
    if (n <= 0)
        return {};
    const QList<uint> zeichen = text.toUcs4();
    if (zeichen.size() <= n)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(zeichen.constData()), n);
}

QString ohneLetztesZeichen(const QString &text) {
    return vorne(text, text.toUcs4().size() - 1);
}

// ISO 7064 mod 97-10 over letters (A = 10 … Z = 35) and digits, as IBAN and RF use it.
bool mod97(const QString &umgestellt) {
    int rest = 0;
    for (const QChar c : umgestellt) {
        const int wert = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        rest = (wert >= 10 ? rest * 100 : rest * 10) + wert;
        rest %= 97;
    }
    return rest == 1;
}

// An ISO 11649 creditor reference: "RF", two check digits, up to 21 letters or digits.
bool istRfReferenz(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^RF[0-9]{2}[A-Z0-9]{1,21}$"));
    return form.match(text).hasMatch() && mod97(text.mid(4) + text.left(4));
}

} // namespace

std::optional<QString> ibanGeprueft(const QString &iban) {
    QString s = iban;
    s.remove(u' ');
    s = s.toUpper();
    static const QRegularExpression form(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
    if (!form.match(s).hasMatch() || !mod97(s.mid(4) + s.left(4)))
        return std::nullopt;
    return s;
}

std::optional<QByteArray> girocodeNutzlast(const Ueberweisung &u) {
    const auto iban = ibanGeprueft(u.iban);
    QString name = vorne(einzeilig(u.empfaenger), NAME_ZEICHEN);
    if (!iban || name.isEmpty() || u.waehrung.trimmed() != QLatin1String("EUR") ||
        u.betragCent <= 0 || u.betragCent > BETRAG_HOECHSTENS)
        return std::nullopt;

    QString bic = u.bic;
    bic.remove(u' ');
    bic = bic.toUpper();
    static const QRegularExpression bicForm(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    if (!bicForm.match(bic).hasMatch())
        bic.clear();

    // A valid creditor reference goes into the structured field, anything else is free text;
    // the standard allows only one of the two.
    QString referenz;
    QString text = einzeilig(u.verwendungszweck);
    if (QString kompakt = QString(text).remove(u' ').toUpper(); istRfReferenz(kompakt)) {
        referenz = kompakt;
        text.clear();
    }
    text = vorne(text, TEXT_ZEICHEN);

    const auto bauen = [&] {
        QStringList zeilen{QStringLiteral("BCD"),
                           QStringLiteral("002"),
                           QStringLiteral("1"),
                           QStringLiteral("SCT"),
                           bic,
                           name,
                           *iban,
                           QStringLiteral("EUR") + zweiDezimalen(u.betragCent),
                           QString(), // purpose code
                           referenz,
                           text};
        // The last filled field ends the payload, without a line break after it.
        while (zeilen.last().isEmpty())
            zeilen.removeLast();
        return zeilen.join(u'\n').toUtf8();
    };
    QByteArray nutzlast = bauen();
    // Multi-byte characters can push the payload beyond its limit: the remittance text gives
    // way first, then the name.
    while (nutzlast.size() > NUTZLAST_BYTES) {
        if (!text.isEmpty())
            text = ohneLetztesZeichen(text).trimmed();
        else
            name = ohneLetztesZeichen(name).trimmed();
        nutzlast = bauen();
    }
    return nutzlast;
}

std::optional<QByteArray> girocodeFuer(const Rechnung &r, std::optional<qint64> offenCent) {
    if (!r.nummer || !r.iban || (r.typ != Belegart::rechnung && r.typ != Belegart::anzahlung))
        return std::nullopt;
    return girocodeNutzlast({.empfaenger = r.verkaeufer.name,
                             .iban = *r.iban,
                             .bic = QString(),
                             .betragCent = offenCent.value_or(r.zahlbetragCent()),
                             .waehrung = r.waehrung,
                             .verwendungszweck = *r.nummer});
}

} // namespace kontorello::domain
