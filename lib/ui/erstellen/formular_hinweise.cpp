// The XRechnung hints of the form: the invoice the form would issue, generated as it would be
// and checked as its issuer sees it, each finding told in the words of the form.

#include "erstellen/formular.h"

#include "domain/eingang/ausstellersicht.h"
#include "domain/eingang/norm/xrechnung.h"
#include "domain/rechnung/generator_ubl.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace {

// Number the generated invoice carries while it is only a probe; never issued.
const QString probeNummer = QStringLiteral("RE-0000-0000");

// How the form speaks of a rule it can break: the fields that mend it, the hint and the short
// line under the first field (empty where the field shows none).
struct Regelwort {
    const char *regel;
    QStringList felder;
    const char *text;
    const char *kurz;
};

const QList<Regelwort> &regelwoerter() {
    static const QList<Regelwort> liste{
        {"BR-DE-2",
         {QStringLiteral("fTelefon"), QStringLiteral("fEmail")},
         "Deine Telefonnummer und E-Mail-Adresse fehlen in den Firmendaten — XRechnung verlangt "
         "einen Kontakt des Verkäufers mit beiden",
         ""},
        {"BR-DE-6",
         {QStringLiteral("fTelefon")},
         "Deine Telefonnummer fehlt in den Firmendaten — XRechnung verlangt sie",
         ""},
        {"BR-DE-7",
         {QStringLiteral("fEmail")},
         "Deine E-Mail-Adresse fehlt in den Firmendaten — XRechnung verlangt sie als Kontakt und "
         "elektronische Adresse",
         ""},
        {"PEPPOL-EN16931-R020",
         {QStringLiteral("fEmail")},
         "Deine E-Mail-Adresse fehlt in den Firmendaten — sie ist deine elektronische Adresse, "
         "die XRechnung verlangt",
         ""},
        {"BR-DE-1",
         {QStringLiteral("fIban")},
         "Deine IBAN fehlt in den Firmendaten — XRechnung verlangt eine Zahlungsanweisung",
         ""},
        {"BR-CO-26",
         {QStringLiteral("fSteuernummer")},
         "Deine Steuernummer fehlt in den Firmendaten — ins Drittland darf die USt-IdNr. nicht "
         "auf die Rechnung, ohne Steuernummer nennt sie keine Kennung von dir",
         ""},
        {"BT-31",
         {QStringLiteral("fSteuernummer")},
         "Deine Steuernummer fehlt in den Firmendaten — ins Drittland darf die USt-IdNr. nicht "
         "auf die Rechnung, ohne Steuernummer nennt sie keine Kennung von dir",
         ""},
        {"BR-DE-3", {QStringLiteral("fOrt")}, "Dein Ort fehlt in den Firmendaten", ""},
        {"BR-DE-4", {QStringLiteral("fPlz")}, "Deine PLZ fehlt in den Firmendaten", ""},
        {"BR-DE-8",
         {QStringLiteral("kOrt")},
         "Ort des Kunden fehlt — XRechnung verlangt ihn",
         "Pflicht für XRechnung (BR-DE-8)"},
        {"PEPPOL-EN16931-R008", {QStringLiteral("kOrt")}, "Ort des Kunden fehlt", ""},
        {"BR-DE-9",
         {QStringLiteral("kPlz")},
         "PLZ des Kunden fehlt — XRechnung verlangt sie",
         "Pflicht für XRechnung (BR-DE-9)"},
        {"BR-CL-14",
         {QStringLiteral("kLand")},
         "Das Land des Kunden ist kein ISO-Ländercode wie „AT“ — XRechnung verlangt den Code aus "
         "der Liste",
         "Ländercode aus der Liste wählen"},
        {"BR-11",
         {QStringLiteral("kLand")},
         "Das Land des Kunden fehlt — bitte in den Kundendaten eintragen",
         "Land wählen"},
        {"PEPPOL-EN16931-R010",
         {QStringLiteral("kEmail")},
         "E-Mail-Adresse des Kunden fehlt — sie ist seine elektronische Adresse, die XRechnung "
         "verlangt",
         "Für XRechnung nötig: die elektronische Adresse des Kunden"},
        {"BR-DE-15",
         {QStringLiteral("kReferenz")},
         "Leitweg-ID / Kundenreferenz fehlt — XRechnung verlangt eine Käuferreferenz; Behörden "
         "nennen dir dafür ihre Leitweg-ID, Firmen z. B. ihre Bestellnummer",
         ""},
        {"BR-27",
         {QStringLiteral("preis")},
         "Eine Position hat einen negativen Preis — XRechnung verlangt Preise ab 0; einen "
         "Nachlass als Position mit negativer Menge erfassen (z. B. -1 × 20,00)",
         ""},
    };
    return liste;
}

const Regelwort *regelwort(const QString &regel) {
    for (const Regelwort &w : regelwoerter())
        if (regel == QLatin1String(w.regel))
            return &w;
    return nullptr;
}

// Reference texts that have the shape of a Leitweg-ID: coarse address, optional fine
// address, two check digits ("04011000-1234512345-06").
bool siehtAusWieLeitwegId(const QString &text) {
    static const QRegularExpression muster(
        QStringLiteral("^\\d{2,12}(-[A-Za-z0-9]{1,30})?-\\d{2}$"));
    return muster.match(text.trimmed()).hasMatch();
}

// Names under which public buyers usually appear.
bool siehtAusWieBehoerde(const QString &name) {
    static const QRegularExpression muster(
        QStringLiteral("\\b(stadt|gemeinde|landkreis|kreis|amt|behörde|ministerium|bundes\\w*|"
                       "landes\\w*|senat|bezirksamt|verwaltung|universität|hochschule|"
                       "polizei|bundeswehr)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return muster.match(name).hasMatch();
}

// The findings of the issuer's check that speak against the invoice: faults, and hints that are
// no mere technical warnings. The check runs on every change of the form; typing that leaves
// the XML as it was (a half-typed row, the same text again) reuses the last result.
QList<Befund> einwaende(const QByteArray &xml) {
    thread_local QByteArray letztesXml;
    thread_local QList<Befund> letzte;
    if (xml == letztesXml)
        return letzte;
    QList<Befund> liste;
    for (const Befund &b : pruefeAlsAussteller(xml, QStringLiteral("entwurf.xml")).befunde)
        if (b.sev == Sev::fehler || (b.sev == Sev::hinweis && !b.technisch))
            liste << b;
    letztesXml = xml;
    letzte = liste;
    return liste;
}

// The form with a stand-in for every gap `luecken` already marks, so the rules speak only of
// what else is missing and the user does not read each gap twice.
Formular mitPlatzhaltern(Formular f) {
    const auto fuelle = [](QString &feld, const QString &wert) {
        if (feld.trimmed().isEmpty())
            feld = wert;
    };
    fuelle(f.fName, QStringLiteral("Firma"));
    fuelle(f.fStrasse, QStringLiteral("Straße 1"));
    fuelle(f.fPlz, QStringLiteral("10115"));
    fuelle(f.fOrt, QStringLiteral("Berlin"));
    // The stand-in is the id the tax case puts on the invoice: abroad outside the EU only the
    // tax number may stand there.
    if ((f.fUstId + f.fSteuernummer).trimmed().isEmpty()) {
        if (f.steuerfall == Steuerfall::drittland)
            f.fSteuernummer = QStringLiteral("2212345678901");
        else
            f.fUstId = QStringLiteral("DE123456788");
    }
    if (!f.kunde)
        fuelle(f.kName, QStringLiteral("Kunde"));
    if (f.steuerfall == Steuerfall::euRc && !f.kunde)
        fuelle(f.kUstId, landcodeAusEingabe(f.kLand).value_or(QStringLiteral("AT")) +
                             QStringLiteral("U12345678"));
    if (f.art == Rechnungsart::gutschrift)
        fuelle(f.gsReferenz, QStringLiteral("RE-0000-0001"));
    bool zeile = false;
    for (const PositionsEingabe &p : f.positionen)
        zeile = zeile || alsPosition(p, QStringLiteral("S"), false).has_value();
    if (!zeile)
        f.positionen = {PositionsEingabe{QStringLiteral("Leistung"), QStringLiteral("1"),
                                         QStringLiteral("1"), QStringLiteral("C62"), 1900}};
    return f;
}

} // namespace

QList<Regelhinweis> regelhinweise(const Rechnung &rechnung) {
    Rechnung r = rechnung;
    if (!r.nummer)
        r.nummer = probeNummer;
    QList<Befund> befunde = einwaende(erzeugeUbl(r));

    // Without a reference of the buyer the generator writes the invoice number there; a portal
    // cannot route by it, so that counts as the reference missing.
    const bool ohneReferenz = !r.leitwegId && !r.kaeuferReferenz;
    const bool behoerde =
        siehtAusWieBehoerde(r.kaeufer.name) &&
        !siehtAusWieLeitwegId(r.leitwegId.value_or(r.kaeuferReferenz.value_or(QString())));
    if (ohneReferenz || behoerde)
        befunde << Befund{Sev::fehler, QStringLiteral("BR-DE-15"), QString(), XRECHNUNG_NORM};

    // Findings that one field mends become one hint naming every rule.
    QList<Regelhinweis> hinweise;
    QList<QStringList> regelnJeHinweis;
    QList<const Regelwort *> wortJeHinweis;
    QSet<QString> gesehen;
    for (const Befund &b : befunde) {
        if (gesehen.contains(b.code))
            continue;
        gesehen.insert(b.code);
        const Regelwort *w = regelwort(b.code);
        if (!w) {
            QString text = b.text.trimmed();
            if (!b.code.isEmpty() && !text.contains(b.code))
                text += QStringLiteral(" (%1)").arg(b.code);
            hinweise << Regelhinweis{b.code, QString(), text, QString()};
            regelnJeHinweis << QStringList{b.code};
            wortJeHinweis << nullptr;
            continue;
        }
        qsizetype i = 0;
        for (; i < hinweise.size(); ++i) {
            const Regelwort *da = wortJeHinweis.at(i);
            if (da && std::any_of(w->felder.begin(), w->felder.end(),
                                  [da](const QString &feld) { return da->felder.contains(feld); }))
                break;
        }
        if (i == hinweise.size()) {
            hinweise << Regelhinweis{b.code, w->felder.first(), QString(), QString()};
            regelnJeHinweis << QStringList();
            wortJeHinweis << w;
        } else if (w->felder.size() > wortJeHinweis.at(i)->felder.size()) {
            // The rule that names more fields says it for all of them.
            wortJeHinweis[i] = w;
            hinweise[i].regel = b.code;
            hinweise[i].feld = w->felder.first();
        }
        regelnJeHinweis[i] << b.code;
    }
    for (qsizetype i = 0; i < hinweise.size(); ++i) {
        const Regelwort *w = wortJeHinweis.at(i);
        if (!w)
            continue;
        QString text = QString::fromUtf8(w->text);
        if (w->felder.contains(QStringLiteral("kReferenz")) && behoerde)
            text = QStringLiteral("Der Kunde sieht nach einer Behörde aus: trag seine Leitweg-ID "
                                  "unter „Leitweg-ID / Kundenreferenz“ ein");
        hinweise[i].text = QStringLiteral("%1 (%2).").arg(text, regelnJeHinweis.at(i).join(", "));
        hinweise[i].kurz = QString::fromUtf8(w->kurz);
    }
    return hinweise;
}

QList<Regelhinweis> regelhinweise(const Formular &f, const QDate &heute) {
    const std::optional<Rechnung> r = entwurf(mitPlatzhaltern(f), heute);
    if (!r)
        return {};
    return regelhinweise(*r);
}

QStringList hinweisTexte(const QList<Regelhinweis> &hinweise) {
    QStringList texte;
    for (const Regelhinweis &h : hinweise)
        texte << h.text;
    return texte;
}

QStringList xrechnungHinweise(const Formular &f, const QDate &heute) {
    return hinweisTexte(regelhinweise(f, heute));
}

QVariantMap feldHinweise(const Formular &f, const QList<Regelhinweis> &hinweise) {
    QVariantMap m;
    // A selected customer shows no buyer fields; its gaps are named in the list below the card.
    if (f.kunde)
        return m;
    for (const Regelhinweis &h : hinweise)
        if (h.feld.startsWith(u'k') && !h.kurz.isEmpty() && !m.contains(h.feld))
            m[h.feld] = h.kurz;
    return m;
}

} // namespace kontorello::ui
