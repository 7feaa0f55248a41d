#include "domain/stamm/kundenimport.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace kontorello::domain {

namespace {

const QString ZU_GROSS = QStringLiteral(
    "Die Datei ist zu groß für eine Kundenliste (mehr als 32 MB) und wurde nicht gelesen.");

// Strict UTF-8; files from older spreadsheet programs fall back to ISO 8859-1.
QString dekodiere(const QByteArray &bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList zeilenAus(const QString &text) {
    QStringList zeilen;
    qsizetype anfang = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        zeilen.append(text.mid(anfang, i - anfang));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        anfang = i + 1;
    }
    if (anfang < n)
        zeilen.append(text.mid(anfang));
    return zeilen;
}

void setzeErkannt(Importbefund &befund, const QString &feld, const QString &kopf) {
    for (auto &eintrag : befund.erkannt) {
        if (eintrag.first == feld) {
            eintrag.second = kopf;
            return;
        }
    }
    befund.erkannt.append({feld, kopf});
}

// --- CSV ---

QChar trennerAus(const QString &kopfzeile) {
    const std::array<QChar, 3> kandidaten{u';', u',', u'\t'};
    QChar bester = u';';
    qsizetype meiste = 0;
    for (const QChar k : kandidaten) {
        const qsizetype anzahl = kopfzeile.count(k);
        if (anzahl > meiste) {
            meiste = anzahl;
            bester = k;
        }
    }
    return bester;
}

QStringList zerlegeZeile(const QString &zeile, QChar trenner) {
    QStringList zellen;
    QString zelle;
    bool inAnfuehrung = false;
    const qsizetype n = zeile.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = zeile.at(i);
        if (c == u'"') {
            if (inAnfuehrung && i + 1 < n && zeile.at(i + 1) == u'"') {
                zelle.append(u'"');
                ++i;
            } else {
                inAnfuehrung = !inAnfuehrung;
            }
        } else if (c == trenner && !inAnfuehrung) {
            zellen.append(zelle.trimmed());
            zelle.clear();
        } else {
            zelle.append(c);
        }
    }
    zellen.append(zelle.trimmed());
    return zellen;
}

// Lower case, only letters and digits, umlauts spelled out: "E-Mail-Adresse" → "emailadresse".
QString normKopf(const QString &text) {
    QString ergebnis;
    for (const QChar c : text.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            ergebnis.append(c);
        else if (u == u'ä')
            ergebnis.append(u'a');
        else if (u == u'ö')
            ergebnis.append(u'o');
        else if (u == u'ü')
            ergebnis.append(u'u');
        else if (u == u'ß')
            ergebnis.append(QStringLiteral("ss"));
    }
    return ergebnis;
}

struct Feld {
    const char *schluessel;
    std::initializer_list<const char *> aliase;
};

const std::array<Feld, 8> &felder() {
    static const std::array<Feld, 8> liste{{
        {"name",
         {"name", "firma", "kunde", "kundenname", "firmenname", "company", "customer",
          "customername", "anzeigename", "bezeichnung"}},
        {"strasse",
         {"strasse", "straße", "strassehausnummer", "adresse", "street", "address", "address1",
          "anschrift", "strassenr"}},
        {"plz", {"plz", "postleitzahl", "zip", "zipcode", "postalcode", "postcode"}},
        {"ort", {"ort", "stadt", "city", "town", "wohnort"}},
        {"land", {"land", "country", "laendercode", "ländercode", "countrycode"}},
        {"ustId",
         {"ustid", "ustidnr", "umsatzsteuerid", "umsatzsteueridentifikationsnummer", "vatid", "vat",
          "vatnumber", "ustidnummer", "steuernummer"}},
        {"email", {"email", "emailadresse", "mail", "epost", "emailaddress"}},
        {"fremdnummer",
         {"kundennummer", "nummer", "kdnr", "kundennr", "customernumber", "number", "id", "debitor",
          "debitorennummer"}},
    }};
    return liste;
}

std::optional<QString> feldFuer(const QString &kopf) {
    static const QList<QPair<QString, QString>> normiert = [] {
        QList<QPair<QString, QString>> l;
        for (const Feld &f : felder())
            for (const char *alias : f.aliase)
                l.append({QString::fromLatin1(f.schluessel), normKopf(QString::fromUtf8(alias))});
        return l;
    }();
    const QString norm = normKopf(kopf);
    for (const auto &[feld, alias] : normiert) {
        if (alias == norm)
            return feld;
    }
    return std::nullopt;
}

std::optional<QString> nichtLeer(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// --- vCard ---

QString entschluessle(const QString &wert) {
    QString ergebnis;
    ergebnis.reserve(wert.size());
    const qsizetype n = wert.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = wert.at(i);
        if (c == u'\\' && i + 1 < n) {
            const QChar f = wert.at(i + 1);
            if (f == u'n' || f == u'N') {
                ergebnis.append(u' ');
                ++i;
                continue;
            }
            if (f == u',' || f == u';') {
                ergebnis.append(f);
                ++i;
                continue;
            }
        }
        ergebnis.append(c);
    }
    return ergebnis.trimmed();
}

struct Kontakt {
    QString anzeigename;
    QString organisation;
    QString email;
    QString strasse;
    QString ort;
    QString plz;
    QString land;
};

} // namespace

std::optional<QString> Importbefund::erkanntAls(const QString &feld) const {
    for (const auto &[f, kopf] : erkannt) {
        if (f == feld)
            return kopf;
    }
    return std::nullopt;
}

QString landcode(const QString &land) {
    const QString code = land.trimmed().toUpper();
    if (code.size() == 2)
        return code;
    static const QHash<QString, QString> tabelle = [] {
        QHash<QString, QString> t;
        const auto setze = [&](const QString &ziel, std::initializer_list<const char *> namen) {
            for (const char *n : namen)
                t.insert(QString::fromUtf8(n), ziel);
        };
        setze(QStringLiteral("DE"), {"DEUTSCHLAND", "GERMANY"});
        setze(QStringLiteral("AT"), {"ÖSTERREICH", "AUSTRIA"});
        setze(QStringLiteral("CH"), {"SCHWEIZ", "SWITZERLAND", "SUISSE"});
        setze(QStringLiteral("NL"), {"NIEDERLANDE", "NETHERLANDS"});
        setze(QStringLiteral("FR"), {"FRANKREICH", "FRANCE"});
        setze(QStringLiteral("IT"), {"ITALIEN", "ITALIA", "ITALY"});
        setze(QStringLiteral("ES"), {"SPANIEN", "ESPAÑA", "SPAIN"});
        setze(QStringLiteral("PL"), {"POLEN", "POLSKA", "POLAND"});
        setze(QStringLiteral("BE"), {"BELGIEN", "BELGIUM"});
        setze(QStringLiteral("LU"), {"LUXEMBURG"});
        setze(QStringLiteral("DK"), {"DÄNEMARK"});
        setze(QStringLiteral("CZ"), {"TSCHECHIEN"});
        return t;
    }();
    return tabelle.value(code, QStringLiteral("DE"));
}

Importbefund liesKunden(const QByteArray &bytes) {
    const QString anfang = QString::fromUtf8(bytes.left(200)).toUpper();
    if (anfang.contains(QLatin1String("BEGIN:VCARD")))
        return liesKundenVcf(bytes);
    return liesKundenCsv(bytes);
}

Importbefund liesKundenCsv(const QByteArray &bytes) {
    Importbefund befund;
    if (bytes.size() > MAX_IMPORT_BYTES) {
        befund.fehler = ZU_GROSS;
        return befund;
    }
    QStringList zeilen;
    for (const QString &z : zeilenAus(dekodiere(bytes))) {
        if (!z.trimmed().isEmpty())
            zeilen.append(z);
    }
    if (zeilen.size() < 2) {
        befund.fehler = QStringLiteral("Die Datei enthält keine Datenzeilen — erwartet werden "
                                       "eine Kopfzeile und mindestens ein Kunde.");
        return befund;
    }

    const QChar trenner = trennerAus(zeilen.first());
    const QStringList kopf = zerlegeZeile(zeilen.first(), trenner);
    QHash<QString, QList<qsizetype>> spalten; // field key → its columns, first one first
    QStringList erkannteKoepfe;
    for (qsizetype i = 0; i < kopf.size(); ++i) {
        const QString &text = kopf.at(i);
        const auto feld = feldFuer(text);
        if (!feld) {
            if (!text.isEmpty())
                befund.nichtZugeordnet.append(text);
            continue;
        }
        if (erkannteKoepfe.contains(text))
            continue;
        erkannteKoepfe.append(text);
        spalten[*feld].append(i);
        setzeErkannt(befund, *feld, text);
    }
    if (!spalten.contains(QStringLiteral("name"))) {
        QStringList gefunden;
        for (const QString &k : kopf) {
            if (!k.isEmpty())
                gefunden.append(k);
        }
        befund.fehler = QStringLiteral("In der Kopfzeile ist keine Spalte für den Namen "
                                       "erkennbar. Gefunden: %1")
                            .arg(gefunden.join(QStringLiteral(", ")));
        return befund;
    }

    for (qsizetype n = 1; n < zeilen.size(); ++n) {
        const QStringList zellen = zerlegeZeile(zeilen.at(n), trenner);
        const auto wert = [&](const char *feld) {
            for (qsizetype spalte : spalten.value(QString::fromLatin1(feld))) {
                if (spalte < zellen.size())
                    return zellen.at(spalte);
            }
            return QString();
        };
        const QString name = wert("name");
        if (name.isEmpty()) {
            befund.probleme.append(QStringLiteral("Zeile %1: ohne Namen").arg(n + 1));
            continue;
        }
        Kunde k;
        k.name = name;
        k.strasse = wert("strasse");
        k.plz = wert("plz");
        k.ort = wert("ort");
        k.land = landcode(wert("land"));
        k.ustId = nichtLeer(wert("ustId"));
        k.email = nichtLeer(wert("email"));
        befund.kunden.append(k);
    }
    if (befund.kunden.isEmpty())
        befund.fehler = QStringLiteral("Keine verwertbare Zeile gefunden.");
    return befund;
}

Importbefund liesKundenVcf(const QByteArray &bytes) {
    Importbefund befund;
    if (bytes.size() > MAX_IMPORT_BYTES) {
        befund.fehler = ZU_GROSS;
        return befund;
    }
    // Folded lines continue with a blank or a tab at the start.
    QStringList zeilen;
    for (const QString &z : zeilenAus(dekodiere(bytes))) {
        if (z.startsWith(u' ') || z.startsWith(u'\t')) {
            if (!zeilen.isEmpty())
                zeilen.last().append(QStringView(z).mid(1));
            continue;
        }
        zeilen.append(z);
    }

    std::optional<Kontakt> offen;
    bool namenlose = false;
    const auto abschliessen = [&](qsizetype zeilennummer) {
        const Kontakt &k = *offen;
        const QString name = k.organisation.isEmpty() ? k.anzeigename : k.organisation;
        if (name.isEmpty()) {
            befund.probleme.append(
                QStringLiteral("Kontakt vor Zeile %1: ohne Namen").arg(zeilennummer));
            namenlose = true;
        } else {
            Kunde kunde;
            kunde.name = name;
            kunde.strasse = k.strasse;
            kunde.plz = k.plz;
            kunde.ort = k.ort;
            kunde.land = landcode(k.land);
            kunde.email = nichtLeer(k.email);
            befund.kunden.append(kunde);
        }
        offen.reset();
    };

    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString zeile = zeilen.at(i).trimmed();
        const QString gross = zeile.toUpper();
        if (gross.startsWith(QLatin1String("BEGIN:VCARD"))) {
            offen = Kontakt{};
            continue;
        }
        if (gross.startsWith(QLatin1String("END:VCARD"))) {
            if (offen)
                abschliessen(i + 1);
            continue;
        }
        if (!offen)
            continue;
        const qsizetype doppelpunkt = zeile.indexOf(u':');
        if (doppelpunkt < 0)
            continue;
        const QString eigenschaft = zeile.left(doppelpunkt).toUpper().section(u';', 0, 0);
        const QString wert = entschluessle(zeile.mid(doppelpunkt + 1));
        Kontakt &k = *offen;
        if (eigenschaft == QLatin1String("FN")) {
            k.anzeigename = wert;
        } else if (eigenschaft == QLatin1String("N")) {
            if (k.anzeigename.isEmpty()) {
                const QStringList teile = wert.split(u';');
                QStringList name;
                for (qsizetype t : {1, 0}) {
                    if (t < teile.size() && !teile.at(t).trimmed().isEmpty())
                        name.append(teile.at(t).trimmed());
                }
                k.anzeigename = name.join(u' ');
            }
        } else if (eigenschaft == QLatin1String("ORG")) {
            k.organisation = wert.section(u';', 0, 0).trimmed();
        } else if (eigenschaft == QLatin1String("EMAIL")) {
            if (k.email.isEmpty())
                k.email = wert;
        } else if (eigenschaft == QLatin1String("ADR")) {
            const QStringList teile = wert.split(u';');
            if (k.strasse.isEmpty() && teile.size() >= 7) {
                k.strasse = teile.at(2).trimmed();
                k.ort = teile.at(3).trimmed();
                k.plz = teile.at(5).trimmed();
                k.land = teile.at(6).trimmed();
            }
        }
    }
    if (offen)
        abschliessen(zeilen.size());

    if (!befund.kunden.isEmpty()) {
        befund.erkannt = {{QStringLiteral("name"), QStringLiteral("ORG / FN")},
                          {QStringLiteral("strasse"), QStringLiteral("ADR")},
                          {QStringLiteral("email"), QStringLiteral("EMAIL")}};
    } else {
        befund.fehler =
            namenlose ? QStringLiteral("Kein Kontakt mit Namen gefunden.")
                      : QStringLiteral("In der Datei steht kein Kontakt (BEGIN:VCARD fehlt).");
    }
    return befund;
}

} // namespace kontorello::domain
