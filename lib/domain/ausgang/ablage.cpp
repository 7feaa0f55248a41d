#include "domain/ausgang/ablage.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <limits>

namespace kontorello::domain {

namespace js = json_speicher;

namespace {

QString iso(const QDate &d) {
    return d.toString(Qt::ISODate);
}

// The number becomes a file name: only what a valid number format can produce is allowed, so a
// number handed in from outside can never point out of "rechnungen".
bool istDateiname(const QString &nummer) {
    if (nummer.isEmpty() || nummer.startsWith(u'.'))
        return false;
    return std::all_of(nummer.begin(), nummer.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'.' || c == u'_';
    });
}

// The record without its blueprint; alsJson and the index text add it in their own way.
Json ohneBauplan(const AbgelegteRechnung &r) {
    Json j = Json::object();
    j["nummer"] = js::text(r.nummer);
    j["datum"] = js::text(iso(r.datum));
    j["kunde"] = js::text(r.kunde);
    j["netto"] = r.netto;
    j["ust"] = r.ust;
    j["brutto"] = r.brutto;
    j["typ"] = js::text(code(r.typ));
    const auto optional = [&j](const char *schluessel, const std::optional<QString> &wert) {
        if (wert)
            j[schluessel] = js::text(*wert);
    };
    optional("referenzAuf", r.referenzAuf);
    optional("storniertDurch", r.storniertDurch);
    optional("kundennummer", r.kundennummer);
    optional("verrechnetIn", r.verrechnetIn);
    if (r.bezahltAm)
        j["bezahltAm"] = js::text(iso(*r.bezahltAm));
    if (r.gesendetAm)
        j["gesendetAm"] = js::text(r.gesendetAm->toLocalTime().toString(Qt::ISODate));
    j["sha256"] = js::text(r.sha256);
    j["datei"] = js::text(r.datei);
    return j;
}

// Same bytes as dumping alsJson(), without first copying the blueprint into a new tree.
QByteArray indexText(const AbgelegteRechnung &r) {
    QByteArray text = js::alsText(ohneBauplan(r));
    if (!r.bauplan.empty()) {
        text.chop(1);
        text += ",\"bauplan\":";
        text += js::alsText(r.bauplan);
        text += '}';
    }
    return text;
}

} // namespace

Json AbgelegteRechnung::alsJson() const {
    Json j = ohneBauplan(*this);
    if (!bauplan.empty())
        j["bauplan"] = bauplan;
    return j;
}

AbgelegteRechnung AbgelegteRechnung::ausJson(Json j) {
    js::objekt(j, QStringLiteral("Ein Eintrag"));
    AbgelegteRechnung r;
    r.nummer = js::pflichtText(j, "nummer");
    r.datum = js::datum(j, "datum");
    r.kunde = js::pflichtText(j, "kunde");
    r.netto = js::ganzzahl(j, "netto");
    r.ust = js::ganzzahl(j, "ust");
    r.brutto = js::ganzzahl(j, "brutto");
    const QString typ = js::pflichtText(j, "typ");
    const std::optional<Belegart> art = ausCode(typ);
    if (!art)
        js::feldFehler(QStringLiteral("typ"), QStringLiteral("unbekannter Belegtyp „%1“").arg(typ));
    r.typ = *art;
    r.referenzAuf = js::optText(j, "referenzAuf");
    r.storniertDurch = js::optText(j, "storniertDurch");
    r.kundennummer = js::optText(j, "kundennummer");
    r.verrechnetIn = js::optText(j, "verrechnetIn");
    r.bezahltAm = js::optDatum(j, "bezahltAm");
    // The sending moment is only a hint in lists; an unreadable one must not lock the archive.
    if (const auto gesendet = js::optText(j, "gesendetAm")) {
        const QDateTime t = QDateTime::fromString(*gesendet, Qt::ISODate);
        if (t.isValid())
            r.gesendetAm = t;
    }
    r.sha256 = js::pflichtText(j, "sha256");
    r.datei = js::pflichtText(j, "datei");
    if (js::optObjekt(j, "bauplan"))
        r.bauplan = std::move(j["bauplan"]);
    return r;
}

AbgelegteRechnung AbgelegteRechnung::kopie(const Aenderung &a) const {
    AbgelegteRechnung k = *this;
    if (a.bezahltAm)
        k.bezahltAm = a.bezahltAm;
    if (a.gesendetAm)
        k.gesendetAm = a.gesendetAm;
    if (a.storniertDurch)
        k.storniertDurch = a.storniertDurch;
    if (a.verrechnetIn)
        k.verrechnetIn = a.verrechnetIn;
    if (a.verrechnungLoeschen)
        k.verrechnetIn.reset();
    return k;
}

Ablage Ablage::oeffnen(const QString &ordner, std::shared_ptr<const Uhr> uhr,
                       Rechnung::XmlErzeuger erzeugeXml) {
    Ablage ablage(ordner, std::move(uhr), std::move(erzeugeXml));
    js::legeOrdnerAn(ablage.rechnungsOrdner());

    QMap<QString, qint64> stand;
    std::optional<Json> index = js::leseJson(ablage.indexPfad());
    if (index) {
        // Read from a mutable tree so that the blueprints move instead of being copied.
        try {
            js::objekt(*index, QStringLiteral("Der Index"));
            if (const Json *format = js::optObjekt(*index, "nummernformat"))
                ablage.nummernkreis_ = Nummernkreis(Nummernformat::ausJson(*format));
            if (const Json *s = js::optObjekt(*index, "nummernstand")) {
                for (const auto &[jahr, nr] : s->items()) {
                    bool ok = false;
                    QString::fromStdString(jahr).toInt(&ok);
                    if (!ok)
                        js::feldFehler(QStringLiteral("nummernstand"),
                                       QStringLiteral("enthält das Jahr %1.")
                                           .arg(QString::fromStdString(jahr)));
                    stand.insert(
                        QString::fromStdString(jahr),
                        js::ganzzahlAus(
                            nr, QStringLiteral("nummernstand/%1").arg(QString::fromStdString(jahr)),
                            std::numeric_limits<qint64>::min(),
                            std::numeric_limits<qint64>::max()));
                }
            }
            if (js::optListe(*index, "rechnungen")) {
                Json &liste = (*index)["rechnungen"];
                ablage.rechnungen_.reserve(qsizetype(liste.size()));
                for (Json &eintrag : liste)
                    ablage.rechnungen_.append(AbgelegteRechnung::ausJson(std::move(eintrag)));
            }
        } catch (const js::Aufbaufehler &e) {
            js::dateiFehler(ablage.indexPfad(), e.meldung());
        } catch (const Json::exception &e) {
            js::dateiFehler(ablage.indexPfad(), QString::fromUtf8(e.what()));
        }
    }
    ablage.texte_.resize(ablage.rechnungen_.size());

    // The filed XML files count even when the index is lost or older than they are.
    const Nummernformat &format = ablage.nummernkreis_.nummernformat();
    const QRegularExpression erkennung = format.erkennung();
    const int gruppeJahr = format.gruppe(Platzhalter::jahr);
    const int gruppeNr = format.gruppe(Platzhalter::nr);
    if (gruppeJahr > 0 && gruppeNr > 0) {
        QDirIterator it(ablage.rechnungsOrdner(),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QString datei = it.fileName();
            if (!datei.endsWith(QLatin1String(".xml")))
                continue;
            const auto treffer = erkennung.match(datei.chopped(4));
            if (!treffer.hasMatch())
                continue;
            const QString jahr = treffer.captured(gruppeJahr);
            const qint64 nr = treffer.captured(gruppeNr).toLongLong();
            if (nr > stand.value(jahr, 0))
                stand.insert(jahr, nr);
        }
    }
    for (auto it = stand.cbegin(); it != stand.cend(); ++it)
        ablage.nummernkreis_.setzeStand(it.key().toInt(), it.value());
    return ablage;
}

QString Ablage::indexPfad() const {
    return ordner_ + QStringLiteral("/index.json");
}

QString Ablage::rechnungsOrdner() const {
    return ordner_ + QStringLiteral("/rechnungen");
}

qsizetype Ablage::stelle(const QString &nummer) const {
    for (qsizetype i = 0; i < rechnungen_.size(); ++i) {
        if (rechnungen_.at(i).nummer == nummer)
            return i;
    }
    return -1;
}

std::optional<AbgelegteRechnung> Ablage::finde(const QString &nummer) const {
    const qsizetype i = stelle(nummer);
    if (i < 0)
        return std::nullopt;
    return rechnungen_.at(i);
}

QByteArray Ablage::gespeicherteXml(const AbgelegteRechnung &eintrag) const {
    if (!istDateiname(eintrag.datei))
        throw SpeicherFehler(
            QStringLiteral("Der Dateiname %1 im Index ist unzulässig.").arg(eintrag.datei));
    QFile f(rechnungsOrdner() + QLatin1Char('/') + eintrag.datei);
    if (!f.open(QIODevice::ReadOnly))
        throw SpeicherFehler(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                                 .arg(f.fileName(), f.errorString()));
    return f.readAll();
}

void Ablage::haengeAn(AbgelegteRechnung eintrag) {
    rechnungen_.append(std::move(eintrag));
    texte_.append(QByteArray());
}

void Ablage::ersetze(qsizetype i, AbgelegteRechnung eintrag) {
    rechnungen_[i] = std::move(eintrag);
    texte_[i].clear();
}

void Ablage::speichereIndex() {
    Json stand = Json::object();
    const QMap<int, qint64> jahre = nummernkreis_.stand();
    for (auto it = jahre.cbegin(); it != jahre.cend(); ++it)
        stand[QString::number(it.key()).toStdString()] = it.value();

    // Assembled from the cached record texts; byte for byte what dumping the whole object gives.
    qsizetype groesse = 256;
    for (qsizetype i = 0; i < rechnungen_.size(); ++i) {
        if (texte_.at(i).isEmpty())
            texte_[i] = indexText(rechnungen_.at(i));
        groesse += texte_.at(i).size() + 1;
    }
    QByteArray inhalt;
    inhalt.reserve(groesse);
    inhalt += "{\"nummernformat\":";
    inhalt += js::alsText(nummernkreis_.nummernformat().alsJson());
    inhalt += ",\"nummernstand\":";
    inhalt += js::alsText(stand);
    inhalt += ",\"rechnungen\":[";
    for (qsizetype i = 0; i < texte_.size(); ++i) {
        if (i > 0)
            inhalt += ',';
        inhalt += texte_.at(i);
    }
    inhalt += "]}";
    js::schreibeDatei(indexPfad(), inhalt, Schreibart::ErsetzenUeberTemp);
}

QByteArray Ablage::stelleAusUndLegeAb(Rechnung &rechnung) {
    // Issue a copy: the caller's draft changes only once its XML is filed.
    Rechnung neu = rechnung;
    Nummernkreis kreis = nummernkreis_;
    const QByteArray xml = neu.ausstellen(kreis, erzeugeXml_);
    // From here the number counts as drawn, even if filing fails below.
    nummernkreis_ = std::move(kreis);

    const QString nummer = *neu.nummer;
    if (!istDateiname(nummer))
        throw UngueltigesArgument(
            QStringLiteral("Die Rechnungsnummer %1 taugt nicht als Dateiname.").arg(nummer));
    const QString datei = nummer + QStringLiteral(".xml");
    const QString pfad = rechnungsOrdner() + QLatin1Char('/') + datei;
    // A filed XML is never overwritten, whatever number the caller brought along.
    if (stelle(nummer) >= 0 || QFileInfo::exists(pfad))
        throw Zustandsfehler(
            QStringLiteral("Die Rechnungsnummer %1 ist bereits vergeben.").arg(nummer));
    try {
        // Written directly: the name is new, and a half-written file is removed below.
        js::schreibeDatei(pfad, xml, Schreibart::Direkt);
    } catch (const SpeicherFehler &) {
        // The file did not exist before; a half-written one must not block or fake the number.
        QFile::remove(pfad);
        throw;
    }
    rechnung = neu;

    AbgelegteRechnung eintrag;
    eintrag.nummer = nummer;
    eintrag.datum = neu.datum;
    eintrag.kunde = neu.kaeufer.name;
    eintrag.netto = neu.nettoCent();
    eintrag.ust = neu.ustCent();
    eintrag.brutto = eintrag.netto + eintrag.ust;
    eintrag.typ = neu.typ;
    eintrag.referenzAuf = neu.referenzAuf;
    eintrag.kundennummer = neu.kaeufer.kennung;
    eintrag.sha256 = neu.sha256.value_or(QString());
    eintrag.datei = datei;
    eintrag.bauplan = bauplanVon(neu);
    haengeAn(std::move(eintrag));

    if (neu.typ != Belegart::korrektur) {
        for (const Anzahlung &a : neu.anzahlungen) {
            const qsizetype i = stelle(a.nummer);
            if (i >= 0)
                ersetze(i, rechnungen_.at(i).kopie({.verrechnetIn = nummer}));
        }
    }
    return xml;
}

QByteArray Ablage::ausstellenUndAblegen(Rechnung &rechnung) {
    const QByteArray xml = stelleAusUndLegeAb(rechnung);
    speichereIndex();
    return xml;
}

QByteArray Ablage::storniereUndAblege(const AbgelegteRechnung &eintrag) {
    if (stelle(eintrag.nummer) < 0)
        throw UngueltigesArgument(
            QStringLiteral("Die Rechnung %1 liegt nicht in der Ablage.").arg(eintrag.nummer));
    Rechnung alt = rechnungAusBauplan(eintrag);
    Rechnung storno = alt.stornieren(nummernkreis_, uhr_->heute());
    const QByteArray xml = stelleAusUndLegeAb(storno);

    const qsizetype i = stelle(eintrag.nummer);
    ersetze(i, rechnungen_.at(i).kopie({.storniertDurch = storno.nummer}));
    for (const Anzahlung &a : alt.anzahlungen) {
        const qsizetype j = stelle(a.nummer);
        if (j >= 0 && rechnungen_.at(j).verrechnetIn == eintrag.nummer)
            ersetze(j, rechnungen_.at(j).kopie({.verrechnungLoeschen = true}));
    }
    // One write for the cancellation and both marks, so the index never shows half of it.
    speichereIndex();
    return xml;
}

void Ablage::markiereBezahlt(const QString &nummer, const std::optional<QDate> &datum) {
    const qsizetype i = stelle(nummer);
    if (i < 0 || !datum)
        return;
    ersetze(i, rechnungen_.at(i).kopie({.bezahltAm = datum}));
    speichereIndex();
}

void Ablage::markiereGesendet(const QString &nummer, const std::optional<QDateTime> &zeitpunkt) {
    const qsizetype i = stelle(nummer);
    if (i < 0 || !zeitpunkt)
        return;
    ersetze(i, rechnungen_.at(i).kopie({.gesendetAm = zeitpunkt}));
    speichereIndex();
}

QList<AbgelegteRechnung>
Ablage::offeneAnzahlungen(const std::optional<QString> &kundennummer) const {
    QList<AbgelegteRechnung> offen;
    for (const AbgelegteRechnung &r : rechnungen_) {
        if (r.typ == Belegart::anzahlung && !r.storniertDurch && !r.verrechnetIn &&
            r.kundennummer == kundennummer)
            offen.append(r);
    }
    return offen;
}

void Ablage::uebernimmNummernkreis(const Nummernformat &format, int jahr, qint64 letzteNummer) {
    if (!formatAenderbar())
        throw Zustandsfehler(QStringLiteral("Der Nummernkreis läuft bereits — Format steht fest."));
    if (const auto fehler = format.fehler())
        throw UngueltigesArgument(*fehler);
    Nummernkreis neu(format);
    const QMap<int, qint64> bisher = nummernkreis_.stand();
    for (auto it = bisher.cbegin(); it != bisher.cend(); ++it)
        neu.setzeStand(it.key(), it.value());
    neu.setzeStand(jahr, letzteNummer);
    nummernkreis_ = std::move(neu);
    speichereIndex();
}

} // namespace kontorello::domain
