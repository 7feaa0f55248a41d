#include "beleg/sicht_pdf.h"

#include "beleg/qrcode.h"
#include "beleg/schriften.h"
#include "beleg/seitenmass.h"
#include "beleg/textsatz.h"
#include "domain/basis/format.h"
#include "domain/rechnung/belegtexte.h"
#include "domain/rechnung/belegtexte_laender.h"
#include "domain/rechnung/girocode.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextOption>
#include <algorithm>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace kontorello::beleg {

using namespace kontorello::domain;

namespace {

using namespace seite;
// Continuation pages keep this much paper free at the bottom.
constexpr qreal UNTEN_FOLGESEITE = 20 * MM;

const QColor WASSERZEICHEN(224, 224, 224);

// Column widths of the line table; the description takes the rest.
constexpr qreal SP_POS = 30, SP_MENGE = 56, SP_EINZEL = 64, SP_UST = 36, SP_NETTO = 68;
constexpr qreal SP_BEZ = BREITE - SP_POS - SP_MENGE - SP_EINZEL - SP_UST - SP_NETTO;
constexpr qreal ZELLRAND = 5;
// Figures that do not fit their column at the body size shrink down to this size (that of the
// sender line) before they take a second line.
constexpr qreal ZAHL_MINDESTGROESSE = 6;

// The decoded logo: a raster image or a vector drawing.
class Logo {
public:
    static std::optional<Logo> aus(const std::optional<QByteArray> &bytes) {
        if (!bytes || bytes->isEmpty())
            return std::nullopt;
        Logo logo;
        QImage bild;
        if (bild.loadFromData(*bytes) && !bild.isNull() && bild.width() > 0 && bild.height() > 0) {
            logo.bild_ = bild;
            logo.seitenverhaeltnis_ = qreal(bild.width()) / bild.height();
            return logo;
        }
        auto svg = std::make_shared<QSvgRenderer>(*bytes);
        const QSizeF groesse = svg->viewBoxF().size();
        if (svg->isValid() && groesse.width() > 0 && groesse.height() > 0) {
            logo.svg_ = svg;
            logo.seitenverhaeltnis_ = groesse.width() / groesse.height();
            return logo;
        }
        return std::nullopt;
    }

    qreal seitenverhaeltnis() const { return seitenverhaeltnis_; }

    void malen(QPainter &p, const QRectF &ziel) const {
        if (svg_)
            svg_->render(&p, ziel);
        else
            p.drawImage(ziel, bild_);
    }

private:
    QImage bild_;
    std::shared_ptr<QSvgRenderer> svg_;
    qreal seitenverhaeltnis_ = 1;
};

// Everything the page needs to know, derived once from the inputs.
struct Beleg {
    const Rechnung &r;
    const Belegdesign &design;
    const std::optional<Angebotssicht> &angebot;
    const Schriftsatz &schriften;
    std::optional<Logo> logo;
    Belegsprache sprache;
    bool vorschau;
    QColor akzent;
    qreal linienbreite;
    QColor regelfarbe;
    qreal regelbreite;
    std::optional<qint64> offen; // still owed on a filed invoice; none: the amount due

    bool signal() const { return design.layout == Beleglayout::signal; }
    bool technisch() const { return design.layout == Beleglayout::technisch; }

    QString t(const char *schluessel, const Belegwerte &werte = {}) const {
        const QString s = QString::fromLatin1(schluessel);
        return r.zweisprachig ? belegtextZweisprachig(s, sprache, werte)
                              : belegtext(s, sprache, werte);
    }
};

QFont schrift(const Belegfont &basis, qreal groesse, bool kursiv = false) {
    QFont f = basis.font;
    f.setPointSizeF(groesse);
    f.setItalic(kursiv);
    return f;
}

// Measures and paints text on the PDF page.
class Maler {
public:
    // With `nurMessen` every call measures as usual but nothing reaches the page.
    Maler(QPainter &p, QPaintDevice *geraet, bool nurMessen = false)
        : p_(p), geraet_(geraet), nurMessen_(nurMessen) {}

    bool malt() const { return !nurMessen_; }

    qreal zeilenhoehe(const QFont &f) const { return QFontMetricsF(f, geraet_).height(); }
    qreal breite(const QFont &f, const QString &text) const {
        return QFontMetricsF(f, geraet_).horizontalAdvance(text);
    }
    // The text wrapped into the width (at word boundaries, a word only where it alone is wider
    // than the box, so nothing runs under the next column), measured and painted from this one
    // layout.
    Textsatz satz(const QFont &f, qreal breite, const QString &text) const {
        return Textsatz(f, breite, text, geraet_);
    }
    // Height of the text wrapped into the width; at least one line.
    qreal hoehe(const QFont &f, qreal breite, const QString &text) const {
        return hoehe(satz(f, breite, text));
    }
    qreal hoehe(const Textsatz &s) const { return std::max(s.hoehe(), s.zeilenhoehe()); }
    // Paints wrapped text into the box, grown to the text's height, and returns that height.
    qreal text(const QRectF &box, int ausrichtung, const QFont &f, const QColor &farbe,
               const QString &text) {
        return this->text(box, ausrichtung, farbe, satz(f, box.width(), text));
    }
    // The same for set text; only its lines whose top lies in [von, bis) below the box's top
    // are painted, for a text that continues on the next page.
    qreal text(const QRectF &box, int ausrichtung, const QColor &farbe, const Textsatz &s,
               qreal von = 0, qreal bis = Textsatz::ENDE) {
        const qreal h = hoehe(s);
        if (nurMessen_)
            return h;
        const qreal versatz =
            (ausrichtung & Qt::AlignVCenter) ? (std::max(box.height(), h) - s.hoehe()) / 2 : 0;
        p_.setFont(s.font());
        p_.setPen(farbe);
        s.malen(p_, QPointF(box.x(), box.y() + versatz), Qt::Alignment(ausrichtung), von - versatz,
                bis - versatz);
        return h;
    }
    void linie(qreal x1, qreal y, qreal x2, const QColor &farbe, qreal staerke) {
        if (nurMessen_)
            return;
        p_.setPen(QPen(farbe, staerke, Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(QPointF(x1, y), QPointF(x2, y));
    }
    QPainter &painter() { return p_; }

private:
    QPainter &p_;
    QPaintDevice *geraet_;
    bool nurMessen_;
};

// A figure set to fit its width: the font, and the text with its line breaks.
struct Zahlsatz {
    QFont font;
    QString text;
};

// A figure's font at a size. Below the body size the glyphs keep their design widths: hinted
// advances grow wider at small sizes than the shrinking was meant to win.
QFont inGroesse(const QFont &basis, qreal groesse) {
    QFont f = basis;
    f.setPointSizeF(groesse);
    if (groesse < basis.pointSizeF())
        f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The largest size from `von` down to `bis` at which every line fits the width.
std::optional<QFont> passend(const Maler &m, const QFont &basis, qreal von, qreal bis, qreal breite,
                             const QStringList &zeilen) {
    constexpr qreal SCHRITT = 0.25;
    for (qreal g = von; g > bis - SCHRITT / 2; g -= SCHRITT) {
        const QFont f = inGroesse(basis, g);
        if (std::all_of(zeilen.begin(), zeilen.end(),
                        [&](const QString &z) { return m.breite(f, z) <= breite; }))
            return f;
    }
    return std::nullopt;
}

// Amounts and quantities never lose a digit. A figure too wide for its column is set a little
// smaller; a quantity whose unit would need a tiny size puts the unit on a second line
// instead; only then does the figure go down to the floor, and past it it takes further
// lines, broken after a blank or a thousands separator (`gruppe`), never inside a group.
Zahlsatz einpassen(const Maler &m, const QFont &basis, qreal breite, const QString &text,
                   QChar gruppe = u'.') {
    constexpr qreal KLEIN = 7;
    const qreal koerper = basis.pointSizeF();
    if (const auto f = passend(m, basis, koerper, KLEIN, breite, {text}))
        return {*f, text};
    if (const qsizetype blank = text.lastIndexOf(u' '); blank > 0) {
        const QStringList zeilen{text.left(blank), text.mid(blank + 1)};
        if (const auto f = passend(m, basis, koerper, ZAHL_MINDESTGROESSE, breite, zeilen))
            return {*f, zeilen.join(u'\n')};
    }
    if (const auto f = passend(m, basis, KLEIN, ZAHL_MINDESTGROESSE, breite, {text}))
        return {*f, text};
    const QFont f = inGroesse(basis, ZAHL_MINDESTGROESSE);
    QStringList stuecke;
    QString stueck;
    for (const QChar c : text) {
        stueck += c;
        if (c == u' ' || c == gruppe) {
            stuecke << stueck;
            stueck.clear();
        }
    }
    if (!stueck.isEmpty())
        stuecke << stueck;
    QStringList zeilen;
    QString zeile;
    for (const QString &s : stuecke) {
        if (!zeile.isEmpty() && m.breite(f, (zeile + s).trimmed()) > breite) {
            zeilen << zeile.trimmed();
            zeile.clear();
        }
        zeile += s;
    }
    zeilen << zeile.trimmed();
    // A piece wider than the column on its own is broken by the text layout at the edge.
    return {f, zeilen.join(u'\n')};
}

QString titel(const Beleg &b) {
    if (b.angebot)
        return b.t("titel.angebot");
    if (b.r.typ == Belegart::korrektur)
        return b.t("titel.storno");
    if (b.r.typ == Belegart::anzahlung)
        return b.t("titel.anzahlung");
    if (b.r.typ == Belegart::selbstfaktura)
        return b.t("titel.gutschrift");
    return b.t("titel.rechnung");
}

QString nummernLabel(const Beleg &b) {
    if (b.angebot)
        return b.t("kopf.angebotsnr");
    if (b.r.typ == Belegart::selbstfaktura)
        return b.t("kopf.gutschriftnr");
    return b.t("kopf.rechnungsnr");
}

QString nummer(const Beleg &b) {
    if (b.angebot)
        return b.angebot->nummer;
    if (b.vorschau)
        return b.t("titel.entwurf");
    return b.r.nummer.value_or(QString());
}

void wasserzeichen(Maler &m, const Beleg &b) {
    const QFont f = schrift(b.schriften.fett, 110);
    const QString wort = b.t("titel.entwurf");
    const qreal w = m.breite(f, wort);
    const qreal h = m.zeilenhoehe(f);
    QPainter &p = m.painter();
    p.save();
    p.translate(SEITE_B / 2, SEITE_H / 2);
    // Counter-clockwise on paper is a negative angle in the painter's y-down coordinates.
    p.rotate(-0.6 * 180 / std::numbers::pi);
    m.text(QRectF(-w / 2 - 10, -h / 2, w + 20, h), Qt::AlignCenter, f, WASSERZEICHEN, wort);
    p.restore();
}

void falzmarken(Maler &m) {
    m.linie(3 * MM, 105 * MM, 8 * MM, GRAU, 0.4);
    m.linie(3 * MM, 210 * MM, 8 * MM, GRAU, 0.4);
    m.linie(3 * MM, 148.5 * MM, 10 * MM, GRAU, 0.4);
}

// Layer order of every page: the watermark beneath, then the fold and hole marks.
void seitengrund(Maler &m, const Beleg &b) {
    if (b.vorschau)
        wasserzeichen(m, b);
    falzmarken(m);
}

// Block A, the colour band of the signal layout; returns its height.
qreal farbband(Maler &m, const Beleg &b) {
    const QFont f = schrift(b.schriften.fett, 13);
    constexpr qreal LOGO_H = 20, LOGO_RAND = 3;
    const qreal logoBreite =
        b.logo ? std::min(LOGO_H * b.logo->seitenverhaeltnis(), BREITE / 2) : 0.0;
    const qreal nameBreite = BREITE - (logoBreite > 0 ? logoBreite + 2 * LOGO_RAND + 12 : 0);
    // A long name wraps and the band grows with it.
    const qreal innen = std::max(m.hoehe(f, nameBreite, b.r.verkaeufer.name),
                                 b.logo ? LOGO_H + 2 * LOGO_RAND : 0.0);
    const qreal hoehe = 9 + innen + 9;
    if (!m.malt())
        return hoehe;
    m.painter().fillRect(QRectF(0, 0, SEITE_B, hoehe), b.akzent);
    if (b.logo) {
        const QRectF kasten(RECHTS - logoBreite - 2 * LOGO_RAND,
                            9 + (innen - LOGO_H) / 2 - LOGO_RAND, logoBreite + 2 * LOGO_RAND,
                            LOGO_H + 2 * LOGO_RAND);
        m.painter().fillRect(kasten, Qt::white);
        b.logo->malen(m.painter(), kasten.adjusted(LOGO_RAND, LOGO_RAND, -LOGO_RAND, -LOGO_RAND));
    }
    m.text(QRectF(LINKS, 9, nameBreite, innen), Qt::AlignLeft | Qt::AlignVCenter, f, Qt::white,
           b.r.verkaeufer.name);
    return hoehe;
}

struct Inforeihe {
    QString label;
    QString wert;
    const Belegfont *font;
};

QList<Inforeihe> inforeihen(const Beleg &b) {
    const Schriftsatz &s = b.schriften;
    const bool tech = b.technisch();
    QList<Inforeihe> reihen;
    reihen.append({nummernLabel(b), nummer(b), tech ? &s.monoFett : &s.fett});
    reihen.append({b.t("kopf.datum"), b.vorschau ? b.t("kopf.datumOffenKurz") : datumDe(b.r.datum),
                   tech ? &s.monoFett : &s.fett});
    if (!b.vorschau && !b.angebot)
        reihen.append(
            {b.t("kopf.faellig"), datumDe(b.r.faelligAm()), tech ? &s.monoFett : &s.fett});
    if (b.r.kaeufer.kennung && !b.r.kaeufer.kennung->isEmpty())
        reihen.append({b.t("kopf.kundennummer"), *b.r.kaeufer.kennung, tech ? &s.mono : &s.fett});
    // The buyer's VAT id belongs on every invoice that has it; reverse charge and intra-EU
    // supplies need it by law.
    if (b.r.kaeufer.ustId && !b.r.kaeufer.ustId->isEmpty())
        reihen.append({b.t("kopf.ustIdKunde"), *b.r.kaeufer.ustId, tech ? &s.mono : &s.fett});
    if (b.r.leitwegId && !b.r.leitwegId->isEmpty())
        reihen.append({QStringLiteral("Leitweg-ID"), *b.r.leitwegId, &s.fett});
    if (b.r.referenzAuf && !b.r.referenzAuf->isEmpty())
        reihen.append({b.t("kopf.korrekturZu"), *b.r.referenzAuf, &s.fett});
    return reihen;
}

// Block B from the letterhead to the accent rule under the title; returns the y below it.
qreal briefkopf(Maler &m, const Beleg &b, qreal y) {
    const Schriftsatz &s = b.schriften;
    const Partei &v = b.r.verkaeufer;
    const Partei &k = b.r.kaeufer;

    // 1. Letterhead area; a name longer than it has room for pushes the addresses down.
    qreal kopfH = 20 * MM;
    if (!b.signal()) {
        if (b.logo) {
            constexpr qreal LOGO_H = 24;
            qreal w = LOGO_H * b.logo->seitenverhaeltnis();
            qreal h = LOGO_H;
            if (w > BREITE) {
                h = h * BREITE / w;
                w = BREITE;
            }
            if (m.malt())
                b.logo->malen(m.painter(), QRectF(RECHTS - w, y, w, h));
        } else {
            kopfH = std::max(kopfH,
                             m.text(QRectF(LINKS, y, BREITE, 20 * MM), Qt::AlignLeft | Qt::AlignTop,
                                    schrift(s.fett, 11), Qt::black, v.name));
        }
    }
    y += kopfH;

    // 2. Address column and info column side by side.
    constexpr qreal ADRESSE_B = 85 * MM, INFO_B = 58 * MM, LABEL_B = 80;
    qreal ya = y;
    const QString absender = QStringLiteral("%1 · %2 · %3 %4").arg(v.name, v.strasse, v.plz, v.ort);
    QFont absenderFont = schrift(s.normal, 6);
    absenderFont.setUnderline(true);
    ya += m.text(QRectF(LINKS, ya, ADRESSE_B, 100), Qt::AlignLeft | Qt::AlignTop, absenderFont,
                 GRAU, absender);
    ya += 4 * MM;
    ya +=
        m.text(QRectF(LINKS, ya, ADRESSE_B, 100), Qt::AlignLeft | Qt::AlignTop,
               schrift(s.normal, 7), GRAU, b.t(b.angebot ? "kopf.angebotFuer" : "kopf.empfaenger"));
    ya += 2;
    ya += m.text(QRectF(LINKS, ya, ADRESSE_B, 100), Qt::AlignLeft | Qt::AlignTop,
                 schrift(s.fett, 10), Qt::black, k.name);
    QStringList adresse{k.strasse, QStringLiteral("%1 %2").arg(k.plz, k.ort).trimmed()};
    // A buyer abroad gets the country line, named in the document language.
    if (!k.land.isEmpty() && k.land != v.land)
        adresse << landName(k.land, b.sprache);
    adresse.removeAll(QString());
    for (const QString &zeile : std::as_const(adresse))
        ya += m.text(QRectF(LINKS, ya, ADRESSE_B, 100), Qt::AlignLeft | Qt::AlignTop,
                     schrift(s.normal, 10), Qt::black, zeile);

    qreal yi = y;
    const qreal xi = RECHTS - INFO_B;
    const QFont labelFont = schrift(s.normal, 8);
    for (const Inforeihe &reihe : inforeihen(b)) {
        const QFont wertFont = schrift(*reihe.font, 8);
        const qreal hl = m.text(QRectF(xi, yi, LABEL_B, 100), Qt::AlignLeft | Qt::AlignTop,
                                labelFont, GRAU, reihe.label);
        const qreal hw = m.text(QRectF(xi + LABEL_B, yi, INFO_B - LABEL_B, 100),
                                Qt::AlignLeft | Qt::AlignTop, wertFont, Qt::black, reihe.wert);
        yi += std::max(hl, hw) + 3;
    }
    y = std::max(ya, yi);

    // 3.–6. Title and accent rule.
    y += 8 * MM;
    QString ueberschrift = titel(b);
    if (b.vorschau)
        ueberschrift += QStringLiteral(" · ") + b.t("titel.entwurf");
    QFont titelFont;
    if (b.technisch()) {
        titelFont = schrift(s.monoFett, 12);
        titelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    } else {
        titelFont = schrift(s.fett, b.signal() ? 16 : 14);
    }
    y += m.text(QRectF(LINKS, y, BREITE, 200), Qt::AlignLeft | Qt::AlignTop, titelFont, b.akzent,
                ueberschrift);
    y += 5;
    m.linie(LINKS, y + 1, RECHTS, b.akzent, 0.8);
    return y + 2;
}

// One piece of content below the letterhead. It stays on one page unless it is taller than a
// page: then it is cut at one of its `schnitte` (offsets between two lines) and continues on
// the next. `malen` paints the part [von, bis) of the unit whose top would lie at `y`.
struct Einheit {
    qreal hoehe;
    bool tabellenzeile;
    std::function<void(qreal y, qreal von, qreal bis)> malen;
    std::vector<qreal> schnitte = {};
};

struct Tabellenspalten {
    qreal x[6];
    qreal w[6];
};

Tabellenspalten spalten() {
    Tabellenspalten s{};
    const qreal w[6] = {SP_POS, SP_BEZ, SP_MENGE, SP_EINZEL, SP_UST, SP_NETTO};
    qreal x = LINKS;
    for (int i = 0; i < 6; ++i) {
        s.x[i] = x;
        s.w[i] = w[i];
        x += w[i];
    }
    return s;
}

QRectF zelle(const Tabellenspalten &s, int i, qreal y, qreal h) {
    return QRectF(s.x[i] + ZELLRAND, y + ZELLRAND, s.w[i] - 2 * ZELLRAND, h - 2 * ZELLRAND);
}

// The table's header row; returns its height, or only measures it when `m` is null.
qreal tabellenkopf(Maler &m, const Beleg &b, qreal y, bool malen) {
    const QFont f = schrift(b.technisch() ? b.schriften.monoFett : b.schriften.fett, 9);
    const QColor farbe = b.signal() ? b.akzent : QColor(Qt::black);
    const Tabellenspalten s = spalten();
    const QString texte[6] = {b.t("kopf.pos"),    b.t("kopf.bezeichnung"), b.t("kopf.menge"),
                              b.t("kopf.einzel"), b.t("kopf.ust"),         b.t("kopf.netto")};
    qreal innen = 0;
    for (int i = 0; i < 6; ++i)
        innen = std::max(innen, m.hoehe(f, s.w[i] - 2 * ZELLRAND, texte[i]));
    const qreal h = innen + 2 * ZELLRAND;
    if (malen) {
        const int ausrichtung[6] = {
            Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignCenter,
            Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
            Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter};
        for (int i = 0; i < 6; ++i)
            m.text(zelle(s, i, y, h), ausrichtung[i], f, farbe, texte[i]);
        m.linie(LINKS, y + h, RECHTS, b.regelfarbe, b.regelbreite);
    }
    return h;
}

// The thousands separator of a quantity in the language (see mengeText).
QChar gruppenzeichen(Belegsprache sprache) {
    return mengeText(1000000, sprache).at(1);
}

Einheit tabellenzeile(Maler &m, const Beleg &b, int nr, const Position &pos) {
    const QFont text = schrift(b.schriften.normal, 9);
    const QFont zahl = schrift(b.technisch() ? b.schriften.mono : b.schriften.normal, 9);
    const Tabellenspalten s = spalten();
    // Quantity and unit in the document language; the XML keeps the machine form.
    const QString texte[6] = {QString::number(nr),
                              pos.bez,
                              mengeMitEinheit(pos.menge, pos.einheit, b.sprache),
                              eur(pos.preis),
                              satzText(pos.satz),
                              eur(pos.nettoCent())};
    auto saetze = std::make_shared<std::vector<Textsatz>>();
    for (int i = 0; i < 6; ++i) {
        const Zahlsatz z = i == 1 ? Zahlsatz{text, texte[i]}
                                  : einpassen(m, zahl, s.w[i] - 2 * ZELLRAND, texte[i],
                                              i == 2 ? gruppenzeichen(b.sprache) : QChar(u'.'));
        saetze->push_back(m.satz(z.font, s.w[i] - 2 * ZELLRAND, z.text));
    }
    qreal innen = 0;
    for (const Textsatz &t : *saetze)
        innen = std::max(innen, m.hoehe(t));
    const qreal h = innen + 2 * ZELLRAND;
    // A row taller than a page may be cut below any line of its description.
    std::vector<qreal> schnitte;
    for (qreal schnitt : (*saetze)[1].schnitte())
        schnitte.push_back(ZELLRAND + schnitt);
    return {h, true,
            [&m, s, h, saetze](qreal y, qreal von, qreal bis) {
                // Figures sit in the middle of a row on one page, at the top of one cut apart.
                const int mitte = von <= 0 && bis >= h ? Qt::AlignVCenter : Qt::AlignTop;
                const auto teil = [&](int i, int ausrichtung) {
                    m.text(zelle(s, i, y, h), ausrichtung, Qt::black, (*saetze)[i], von - ZELLRAND,
                           bis - ZELLRAND);
                };
                teil(0, Qt::AlignLeft | mitte);
                teil(1, Qt::AlignLeft | Qt::AlignTop);
                for (int i = 2; i < 6; ++i)
                    teil(i, Qt::AlignRight | mitte);
            },
            std::move(schnitte)};
}

Einheit summenkasten(Maler &m, const Beleg &b) {
    const Schriftsatz &s = b.schriften;
    const QString w = u' ' + b.r.waehrung;
    QList<std::pair<QString, QString>> reihen;
    reihen.append({b.t("summe.netto"), eur(b.r.nettoCent()) + w});
    for (const UstGruppe &g : b.r.ustGruppen()) {
        if (g.kat == QLatin1String("E") || g.kat == QLatin1String("O"))
            continue;
        reihen.append({b.t("summe.ust") + u' ' + satzText(g.satz), eur(g.steuerCent) + w});
    }
    if (!b.r.anzahlungen.isEmpty())
        reihen.append({b.t("summe.anzahlungen"), u'-' + eur(b.r.anzahlungenBruttoCent()) + w});
    const QFont label = schrift(s.normal, 9);
    const QFont wert = schrift(b.technisch() ? s.mono : s.normal, 9);
    const QFont labelGesamt = schrift(s.fett, 10);
    const QFont wertGesamt = schrift(b.technisch() ? s.monoFett : s.fett, 10);
    const QString gesamt = eur(b.r.zahlbetragCent()) + w;
    constexpr qreal KASTEN_B = 220, VORLAUF = 16;

    // Label and value share a line while both fit; a long label then wraps beside the value,
    // and where that leaves too little room the value moves below it.
    struct Summenreihe {
        QString label;
        QFont labelFont;
        Zahlsatz wert;
        qreal labelBreite;
        bool wertDarunter;
        qreal hoehe;
    };
    auto reihe = [&m](const QString &l, const QString &v, const QFont &lf, const QFont &vf) {
        constexpr qreal ABSTAND = 8, LABEL_MIN = 60;
        Summenreihe r{l, lf, einpassen(m, vf, KASTEN_B, v), KASTEN_B, false, 0};
        const qreal wertB = m.breite(r.wert.font, r.wert.text.section(u'\n', 0, 0));
        const qreal wertH = m.hoehe(r.wert.font, KASTEN_B, r.wert.text);
        if (m.breite(lf, l) + ABSTAND + wertB <= KASTEN_B) {
            // One line: the label's line height sets the pitch, as it always has.
            r.hoehe = r.wert.text.contains(u'\n') ? std::max(m.zeilenhoehe(lf), wertH)
                                                  : m.zeilenhoehe(lf);
        } else if (KASTEN_B - wertB - ABSTAND >= LABEL_MIN && !r.wert.text.contains(u'\n')) {
            r.labelBreite = KASTEN_B - wertB - ABSTAND;
            r.hoehe = std::max(m.hoehe(lf, r.labelBreite, l), wertH);
        } else {
            r.wertDarunter = true;
            r.hoehe = m.hoehe(lf, KASTEN_B, l) + wertH;
        }
        return r;
    };
    std::vector<Summenreihe> zeilen;
    for (const auto &[l, v] : reihen)
        zeilen.push_back(reihe(l, v, label, wert));
    const Summenreihe gesamtReihe = reihe(b.t("summe.gesamt"), gesamt, labelGesamt, wertGesamt);
    qreal h = VORLAUF + 4 + 6 + 2 + gesamtReihe.hoehe;
    for (const Summenreihe &r : zeilen)
        h += r.hoehe;
    return {h, false, [&m, &b, zeilen, gesamtReihe](qreal y, qreal, qreal) {
                const qreal x = RECHTS - KASTEN_B;
                auto malen = [&](const Summenreihe &r) {
                    const qreal hl =
                        m.text(QRectF(x, y, r.labelBreite, r.hoehe), Qt::AlignLeft | Qt::AlignTop,
                               r.labelFont, Qt::black, r.label);
                    const qreal yw = r.wertDarunter ? y + hl : y;
                    m.text(QRectF(x, yw, KASTEN_B, r.hoehe), Qt::AlignRight | Qt::AlignTop,
                           r.wert.font, Qt::black, r.wert.text);
                    y += r.hoehe;
                };
                y += VORLAUF;
                m.linie(x, y + 2, RECHTS, b.regelfarbe, b.regelbreite);
                y += 4 + 6;
                for (const Summenreihe &r : zeilen)
                    malen(r);
                y += 2;
                malen(gesamtReihe);
            }};
}

// A text at `x` in `breite`, after `vorlauf` points of space; a text taller than a page
// continues on the next one.
Einheit textblock(Maler &m, qreal vorlauf, qreal x, qreal breite, const QFont &f,
                  const QColor &farbe, const QString &text) {
    auto satz = std::make_shared<const Textsatz>(m.satz(f, breite, text));
    const qreal h = vorlauf + m.hoehe(*satz);
    std::vector<qreal> schnitte;
    for (qreal schnitt : satz->schnitte())
        schnitte.push_back(vorlauf + schnitt);
    return {h, false,
            [&m, vorlauf, x, breite, farbe, satz](qreal y, qreal von, qreal bis) {
                m.text(QRectF(x, y + vorlauf, breite, 1e4), Qt::AlignLeft | Qt::AlignTop, farbe,
                       *satz, von - vorlauf, bis - vorlauf);
            },
            std::move(schnitte)};
}

// A paragraph across the content width.
Einheit absatz(Maler &m, qreal vorlauf, const QFont &f, const QColor &farbe, const QString &text) {
    return textblock(m, vorlauf, LINKS, BREITE, f, farbe, text);
}

// Empty space that is never cut.
Einheit abstand(qreal h) {
    return {h, false, [](qreal, qreal, qreal) {}};
}

// The letterhead and address blocks of a page whose party texts are too long for the first
// page (the usual layout keeps briefkopf): the same texts one below the other across the
// content width, each free to continue on the next page, so no name ever runs off the paper.
void kopfAlsEinheiten(Maler &m, const Beleg &b, std::vector<Einheit> &einheiten) {
    const Schriftsatz &s = b.schriften;
    const Partei &v = b.r.verkaeufer;
    const Partei &k = b.r.kaeufer;
    if (b.signal()) {
        // The colour band grows with the name and is cut with it.
        const QFont f = schrift(s.fett, 13);
        constexpr qreal LOGO_H = 20, LOGO_RAND = 3;
        const qreal logoBreite =
            b.logo ? std::min(LOGO_H * b.logo->seitenverhaeltnis(), BREITE / 2) : 0.0;
        const qreal nameBreite = BREITE - (logoBreite > 0 ? logoBreite + 2 * LOGO_RAND + 12 : 0);
        auto satz = std::make_shared<const Textsatz>(m.satz(f, nameBreite, v.name));
        const qreal innen = std::max(m.hoehe(*satz), b.logo ? LOGO_H + 2 * LOGO_RAND : 0.0);
        const qreal h = 9 + innen + 9;
        std::vector<qreal> schnitte;
        for (qreal schnitt : satz->schnitte())
            schnitte.push_back(9 + schnitt);
        einheiten.push_back(
            {h, false,
             [&m, &b, satz, h, logoBreite, nameBreite](qreal y, qreal von, qreal bis) {
                 const qreal unten = bis >= h ? y + h : y + bis;
                 m.painter().fillRect(QRectF(0, y + von, SEITE_B, unten - (y + von)), b.akzent);
                 if (b.logo && von <= 0) {
                     const QRectF kasten(RECHTS - logoBreite - 2 * LOGO_RAND, y + 9 - LOGO_RAND,
                                         logoBreite + 2 * LOGO_RAND, LOGO_H + 2 * LOGO_RAND);
                     m.painter().fillRect(kasten, Qt::white);
                     b.logo->malen(m.painter(),
                                   kasten.adjusted(LOGO_RAND, LOGO_RAND, -LOGO_RAND, -LOGO_RAND));
                 }
                 m.text(QRectF(LINKS, y + 9, nameBreite, 1e4), Qt::AlignLeft | Qt::AlignTop,
                        Qt::white, *satz, von - 9, bis - 9);
             },
             std::move(schnitte)});
        einheiten.push_back(abstand(6 * MM));
    } else if (b.logo) {
        einheiten.push_back({20 * MM, false, [&m, &b](qreal y, qreal, qreal) {
                                 constexpr qreal LOGO_H = 24;
                                 qreal w = LOGO_H * b.logo->seitenverhaeltnis();
                                 qreal h = LOGO_H;
                                 if (w > BREITE) {
                                     h = h * BREITE / w;
                                     w = BREITE;
                                 }
                                 b.logo->malen(m.painter(), QRectF(RECHTS - w, y, w, h));
                             }});
    } else {
        einheiten.push_back(textblock(m, 0, LINKS, BREITE, schrift(s.fett, 11), Qt::black, v.name));
        einheiten.push_back(abstand(std::max(0.0, 20 * MM - einheiten.back().hoehe)));
    }

    QFont absenderFont = schrift(s.normal, 6);
    absenderFont.setUnderline(true);
    einheiten.push_back(
        textblock(m, 0, LINKS, BREITE, absenderFont, GRAU,
                  QStringLiteral("%1 · %2 · %3 %4").arg(v.name, v.strasse, v.plz, v.ort)));
    einheiten.push_back(textblock(m, 4 * MM, LINKS, BREITE, schrift(s.normal, 7), GRAU,
                                  b.t(b.angebot ? "kopf.angebotFuer" : "kopf.empfaenger")));
    einheiten.push_back(textblock(m, 2, LINKS, BREITE, schrift(s.fett, 10), Qt::black, k.name));
    QStringList adresse{k.strasse, QStringLiteral("%1 %2").arg(k.plz, k.ort).trimmed()};
    if (!k.land.isEmpty() && k.land != v.land)
        adresse << landName(k.land, b.sprache);
    adresse.removeAll(QString());
    for (const QString &zeile : std::as_const(adresse))
        einheiten.push_back(
            textblock(m, 0, LINKS, BREITE, schrift(s.normal, 10), Qt::black, zeile));

    // The info rows below the address, each label beside its value.
    constexpr qreal LABEL_B = 80;
    const QFont labelFont = schrift(s.normal, 8);
    qreal vorlauf = 4 * MM;
    for (const Inforeihe &reihe : inforeihen(b)) {
        auto label = std::make_shared<const Textsatz>(m.satz(labelFont, LABEL_B, reihe.label));
        auto wert = std::make_shared<const Textsatz>(
            m.satz(schrift(*reihe.font, 8), BREITE - LABEL_B, reihe.wert));
        const qreal innen = std::max(m.hoehe(*label), m.hoehe(*wert));
        std::vector<qreal> schnitte;
        for (qreal schnitt : (m.hoehe(*wert) >= m.hoehe(*label) ? wert : label)->schnitte())
            schnitte.push_back(vorlauf + schnitt);
        einheiten.push_back({vorlauf + innen + 3, false,
                             [&m, vorlauf, label, wert](qreal y, qreal von, qreal bis) {
                                 const QRectF links(LINKS, y + vorlauf, LABEL_B, 1e4);
                                 const QRectF rechts(LINKS + LABEL_B, y + vorlauf, BREITE - LABEL_B,
                                                     1e4);
                                 m.text(links, Qt::AlignLeft | Qt::AlignTop, GRAU, *label,
                                        von - vorlauf, bis - vorlauf);
                                 m.text(rechts, Qt::AlignLeft | Qt::AlignTop, Qt::black, *wert,
                                        von - vorlauf, bis - vorlauf);
                             },
                             std::move(schnitte)});
        vorlauf = 0;
    }

    // Title and accent rule as in the usual layout, then the room above the table.
    QString ueberschrift = titel(b);
    if (b.vorschau)
        ueberschrift += QStringLiteral(" · ") + b.t("titel.entwurf");
    QFont titelFont;
    if (b.technisch()) {
        titelFont = schrift(s.monoFett, 12);
        titelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    } else {
        titelFont = schrift(s.fett, b.signal() ? 16 : 14);
    }
    const qreal titelH = m.hoehe(titelFont, BREITE, ueberschrift);
    einheiten.push_back({8 * MM + titelH + 5 + 2 + 6 + 10, false,
                         [&m, &b, titelFont, ueberschrift](qreal y, qreal, qreal) {
                             y += 8 * MM;
                             y +=
                                 m.text(QRectF(LINKS, y, BREITE, 200), Qt::AlignLeft | Qt::AlignTop,
                                        titelFont, b.akzent, ueberschrift);
                             m.linie(LINKS, y + 5 + 1, RECHTS, b.akzent, 0.8);
                         }});
}

QString zahlungszeile(const Beleg &b) {
    if (b.angebot)
        return b.t("angebot.gueltigBis",
                   {{QStringLiteral("datum"), datumDe(b.angebot->gueltigBis)}});
    // The discount offer with its amount in the page's number format; the XML keeps its own
    // lines, the "#SKONTO#" one for machines.
    std::optional<QString> skonto;
    if (b.r.skontoProzentBp && b.r.skontoTage && b.r.typ != Belegart::korrektur &&
        b.r.typ != Belegart::gutschrift && b.r.zahlbetragCent() > 0)
        skonto = skontoText(*b.r.skontoProzentBp, b.vorschau ? std::nullopt : b.r.skontoDatum(),
                            *b.r.skontoTage, b.r.zahlbetragCent(), b.r.waehrung, b.sprache);
    if (b.vorschau) {
        const QString ziel =
            b.t("zahlung.ziel", {{QStringLiteral("tage"), QString::number(b.r.zahlungszielTage)}});
        return skonto ? ziel + u'\n' + *skonto : ziel;
    }
    const QString ziel = b.r.zahlungstext().section(u'\n', 0, 0);
    return skonto ? ziel + u'\n' + *skonto : ziel;
}

// The payment code for the page: only where the design asks for it and, for an account outside
// the EEA, only with the design's BIC.
std::optional<QrCode> zahlcode(const Beleg &b) {
    if (!b.design.girocode || b.angebot || b.vorschau || !b.r.iban)
        return std::nullopt;
    if (!ibanImEwr(*b.r.iban) && b.design.bic.isEmpty())
        return std::nullopt;
    if (const auto nutzlast = girocodeFuer(b.r, b.design.bic, b.offen))
        return QrCode::aus(*nutzlast);
    return std::nullopt;
}

// The payment line; with the design's switch on and something to pay, the EPC payment code
// stands at the right beside it, four modules of white on every side and its caption in the
// document language below, and the line wraps left of it.
Einheit zahlungsblock(Maler &m, const Beleg &b, qreal vorlauf) {
    const QFont f = schrift(b.schriften.normal, 8);
    const QString text = zahlungszeile(b);
    const std::optional<QrCode> qr = zahlcode(b);
    if (!qr)
        return absatz(m, vorlauf, f, Qt::black, text);

    // About 22 mm square; the quiet zone belongs to the code's box.
    constexpr qreal QR_SEITE = 62, UNTERSCHRIFT_B = 100;
    const qreal ruhe = 4 * QR_SEITE / qr->seite();
    const qreal kasten = ruhe + QR_SEITE + ruhe;
    const QFont unterschriftFont = schrift(b.schriften.normal, 6.5);
    const QString unterschrift = b.t("zahlung.qrCode");
    const qreal textB = BREITE - std::max(kasten, UNTERSCHRIFT_B) - 8;
    const qreal qrH = kasten + m.hoehe(unterschriftFont, UNTERSCHRIFT_B, unterschrift);
    const qreal h = vorlauf + std::max(m.hoehe(f, textB, text), qrH);
    return {h, false,
            [&m, vorlauf, f, text, textB, unterschriftFont, unterschrift, ruhe, kasten,
             code = *qr](qreal y, qreal, qreal) {
                y += vorlauf;
                m.text(QRectF(LINKS, y, textB, 1e4), Qt::AlignLeft | Qt::AlignTop, f, Qt::black,
                       text);
                const QRectF ziel(RECHTS - kasten + ruhe, y + ruhe, QR_SEITE, QR_SEITE);
                code.malen(m.painter(), ziel);
                m.text(QRectF(RECHTS - UNTERSCHRIFT_B, y + kasten, UNTERSCHRIFT_B, 20),
                       Qt::AlignRight | Qt::AlignTop, unterschriftFont, GRAU, unterschrift);
            }};
}

QString schlussnotiz(const Beleg &b) {
    if (b.angebot)
        return b.t("fuss.angebot");
    if (b.vorschau)
        return QStringLiteral("VORSCHAU - noch keine Rechnung. Nummer und Datum vergibt Kontorello "
                              "erst beim Ausstellen (GoBD).");
    return b.t("fuss.maschinenlesbar");
}

struct Fussspalte {
    QString kopf;
    QStringList zeilen;
};

QList<Fussspalte> fussspalten(const Beleg &b) {
    const Partei &v = b.r.verkaeufer;
    Fussspalte kontakt{b.t("fuss.kontakt"), {}};
    for (const QString &z : {v.name, v.strasse, QStringLiteral("%1 %2").arg(v.plz, v.ort)})
        if (!z.trimmed().isEmpty())
            kontakt.zeilen << z;
    for (const auto &z : {v.telefon, v.email})
        if (z && !z->isEmpty())
            kontakt.zeilen << *z;
    Fussspalte bank{b.t("fuss.bank"), {}};
    if (b.r.iban && !b.r.iban->isEmpty() && !b.angebot)
        bank.zeilen << QStringLiteral("IBAN ") + *b.r.iban;
    Fussspalte steuer{b.t("fuss.steuer"), {}};
    if (v.ustId && !v.ustId->isEmpty())
        steuer.zeilen << b.t("kopf.ustId") + u' ' + *v.ustId;
    if (v.steuernummer && !v.steuernummer->isEmpty())
        steuer.zeilen << b.t("kopf.steuernr") + u' ' + *v.steuernummer;
    return {kontakt, bank, steuer};
}

// Blocks E and F at the bottom of the last page; returns their height or paints them.
qreal fuss(Maler &m, const Beleg &b, bool malen) {
    const QFont kopf = schrift(b.schriften.fett, 7);
    const QFont zeile = schrift(b.schriften.normal, 7);
    constexpr qreal SPALTE_B = BREITE / 3, SPALTENABSTAND = 8;
    const QList<Fussspalte> spalten = fussspalten(b);
    const QStringList freie = b.design.fusszeilen();
    const QString notiz = schlussnotiz(b);

    auto spaltenhoehe = [&](const Fussspalte &s) {
        if (s.zeilen.isEmpty())
            return 0.0;
        qreal h = m.hoehe(kopf, SPALTE_B - SPALTENABSTAND, s.kopf) + 2;
        for (const QString &z : s.zeilen)
            h += m.hoehe(zeile, SPALTE_B - SPALTENABSTAND, z);
        return h;
    };
    qreal reihe = 0;
    for (const Fussspalte &s : spalten)
        reihe = std::max(reihe, spaltenhoehe(s));
    qreal frei = freie.isEmpty() ? 0 : 4;
    for (const QString &z : freie)
        frei += m.hoehe(zeile, BREITE, z);
    const qreal notizH = m.hoehe(zeile, BREITE, notiz);
    const qreal hoehe = 8 + reihe + frei + 6 + notizH + 24;
    if (!malen)
        return hoehe;

    qreal y = SEITE_H - hoehe;
    m.linie(LINKS, y + 4, RECHTS, GRAU, 0.4);
    y += 8;
    for (int i = 0; i < spalten.size(); ++i) {
        const Fussspalte &s = spalten[i];
        if (s.zeilen.isEmpty())
            continue;
        const qreal x = LINKS + i * SPALTE_B;
        const qreal w = SPALTE_B - SPALTENABSTAND;
        qreal ys = y;
        ys += m.text(QRectF(x, ys, w, 100), Qt::AlignLeft | Qt::AlignTop, kopf, GRAU, s.kopf) + 2;
        for (const QString &z : s.zeilen)
            ys += m.text(QRectF(x, ys, w, 100), Qt::AlignLeft | Qt::AlignTop, zeile, GRAU, z);
    }
    y += reihe;
    if (!freie.isEmpty()) {
        y += 4;
        for (const QString &z : freie)
            y +=
                m.text(QRectF(LINKS, y, BREITE, 100), Qt::AlignLeft | Qt::AlignTop, zeile, GRAU, z);
    }
    y += 6;
    m.text(QRectF(LINKS, y, BREITE, notizH + 1), Qt::AlignLeft | Qt::AlignTop, zeile, GRAU, notiz);
    return hoehe;
}

// Blocks E and F when they are too tall for the bottom of a page (a very long name or
// address): the columns one below the other after the content, each line free to continue on
// the next page.
void fussAlsEinheiten(Maler &m, const Beleg &b, std::vector<Einheit> &einheiten) {
    const QFont kopf = schrift(b.schriften.fett, 7);
    const QFont zeile = schrift(b.schriften.normal, 7);
    einheiten.push_back(
        {8, false, [&m](qreal y, qreal, qreal) { m.linie(LINKS, y + 4, RECHTS, GRAU, 0.4); }});
    qreal vorlauf = 14;
    for (const Fussspalte &s : fussspalten(b)) {
        if (s.zeilen.isEmpty())
            continue;
        einheiten.push_back(textblock(m, vorlauf, LINKS, BREITE, kopf, GRAU, s.kopf));
        einheiten.push_back(abstand(2));
        for (const QString &z : s.zeilen)
            einheiten.push_back(textblock(m, 0, LINKS, BREITE, zeile, GRAU, z));
        vorlauf = 4;
    }
    const QStringList freie = b.design.fusszeilen();
    for (int i = 0; i < freie.size(); ++i)
        einheiten.push_back(textblock(m, i == 0 ? 4 : 0, LINKS, BREITE, zeile, GRAU, freie[i]));
    einheiten.push_back(textblock(m, 6, LINKS, BREITE, zeile, GRAU, schlussnotiz(b)));
}

void malen(QPdfWriter &schreiber, QPainter &p, const Beleg &b) {
    Maler m(p, &schreiber);
    const qreal grenze = SEITE_H - UNTEN_FOLGESEITE;
    // Letterhead and addresses stay side by side on the first page as long as they fit there;
    // the footer sits at the bottom of the last page as long as it takes at most half of one.
    Maler messer(p, &schreiber, true);
    qreal kopfEnde = b.signal() ? farbband(messer, b) : 0;
    kopfEnde += b.signal() ? 6 * MM : 20 * MM;
    kopfEnde = briefkopf(messer, b, kopfEnde) + 6 + 10;
    const bool kopfFliesst = kopfEnde > grenze;
    const qreal fussH = fuss(m, b, false);
    const bool fussFliesst = fussH > (grenze - 20 * MM) / 2;

    seitengrund(m, b);
    qreal y = 0;
    std::vector<Einheit> einheiten;
    if (kopfFliesst) {
        y = b.signal() ? 0 : 20 * MM;
        kopfAlsEinheiten(m, b, einheiten);
    } else {
        if (b.signal())
            y = farbband(m, b);
        y += b.signal() ? 6 * MM : 20 * MM;
        y = briefkopf(m, b, y);
        y += 6 + 10;
    }

    int nr = 0;
    for (const Position &pos : b.r.positionen())
        einheiten.push_back(tabellenzeile(m, b, ++nr, pos));
    einheiten.push_back(summenkasten(m, b));
    const QStringList hinweise = b.r.hinweise();
    const QFont hinweisFont = schrift(b.schriften.normal, 8, true);
    for (int i = 0; i < hinweise.size(); ++i)
        einheiten.push_back(absatz(m, i == 0 ? 14 : 2, hinweisFont, Qt::black, hinweise[i]));
    einheiten.push_back(zahlungsblock(m, b, hinweise.isEmpty() ? 14 + 6 : 6));
    if (fussFliesst)
        fussAlsEinheiten(m, b, einheiten);

    // Content that does not fit continues on further pages; the footer sits at the bottom of
    // the last one, so each step checks whether everything left still fits above it.
    const qreal fussOben = fussFliesst ? grenze : SEITE_H - fussH;
    const qreal kopfH = tabellenkopf(m, b, 0, false);
    std::vector<qreal> rest(einheiten.size() + 1, 0);
    for (std::size_t i = einheiten.size(); i-- > 0;)
        rest[i] = rest[i + 1] + einheiten[i].hoehe;

    bool kopfAufSeite = false;
    bool seiteLeer = true;
    bool restPasst = false;
    auto neueSeite = [&] {
        schreiber.newPage();
        seitengrund(m, b);
        y = 20 * MM;
        kopfAufSeite = false;
        seiteLeer = true;
    };
    for (std::size_t i = 0; i < einheiten.size(); ++i) {
        const Einheit &e = einheiten[i];
        auto kopfNoetig = [&] { return e.tabellenzeile && !kopfAufSeite ? kopfH : 0.0; };
        // Only a unit that would not fit on a page of its own is cut; it starts right here.
        const qreal seitenraum = grenze - 20 * MM - (e.tabellenzeile ? kopfH : 0);
        const bool teilbar = !e.schnitte.empty() && e.hoehe > seitenraum;
        qreal von = 0;
        while (true) {
            if (!restPasst) {
                restPasst = y + kopfNoetig() + rest[i] - von <= fussOben;
                if (!restPasst && !seiteLeer && !teilbar && y + kopfNoetig() + e.hoehe > grenze) {
                    neueSeite();
                    restPasst = y + kopfNoetig() + rest[i] <= fussOben;
                }
            }
            if (kopfNoetig() > 0) {
                tabellenkopf(m, b, y, true);
                y += kopfH;
                kopfAufSeite = true;
            }
            qreal bis = e.hoehe;
            if (teilbar && !restPasst && y + e.hoehe - von > grenze) {
                // The last cut that still fits; a page that holds nothing yet takes at least
                // one line.
                std::vector<qreal> schnitte = e.schnitte;
                schnitte.push_back(e.hoehe);
                bis = von;
                for (const qreal schnitt : schnitte)
                    if (schnitt > von && y + schnitt - von <= grenze)
                        bis = schnitt;
                if (bis <= von) {
                    if (!seiteLeer) {
                        neueSeite();
                        continue;
                    }
                    bis = *std::upper_bound(schnitte.begin(), schnitte.end(), von);
                }
            }
            e.malen(y - von, von, bis);
            y += bis - von;
            seiteLeer = false;
            if (bis >= e.hoehe)
                break;
            von = bis;
            neueSeite();
        }
    }
    if (fussFliesst)
        return;
    if (y > fussOben)
        neueSeite();
    fuss(m, b, true);
}

} // namespace

QString satzText(int satzBp) {
    QString s = QStringLiteral("%1%2.%3")
                    .arg(satzBp < 0 ? QStringLiteral("-") : QString())
                    .arg(std::abs(satzBp) / 100)
                    .arg(zweistellig(std::abs(satzBp) % 100));
    s.remove(QStringLiteral(".00"));
    return s + QStringLiteral(" %");
}

bool logoUnlesbar(const std::optional<QByteArray> &logo) {
    return logo && !Logo::aus(logo);
}

QString logoFehltMeldung() {
    return QStringLiteral("Das Logo ließ sich nicht lesen und fehlt auf dem PDF.");
}

QString mitLogoHinweis(const QString &text, const std::optional<QByteArray> &logo) {
    return logoUnlesbar(logo) ? text + QStringLiteral(" — ") + logoFehltMeldung() : text;
}

QString einheitText(const QString &code) {
    return einheitKlartext(code);
}

QByteArray baueSichtPdf(const Rechnung &rechnung, const std::optional<QByteArray> &logo,
                        const Belegdesign &design, const std::optional<Angebotssicht> &alsAngebot,
                        std::optional<qint64> offenCent) {
    const Schriftsatz schriften = ladeSchriften(design.schrift);
    // The output intent makes the page PDF/A-ready; the writer brings its own sRGB profile, so
    // the bundled one decides only whether the page may claim it.
    const bool pdfa = schriften.eingebettet && ladeFarbprofil().has_value();

    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter schreiber(&puffer);
        schreiber.setPdfVersion(pdfa ? QPagedPaintDevice::PdfVersion_A1b
                                     : QPagedPaintDevice::PdfVersion_1_4);
        schreiber.setResolution(72);
        schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        schreiber.setCreator(QStringLiteral("Kontorello"));
        schreiber.setTitle(rechnung.nummer.value_or(QString()));

        const Beleg b{rechnung,
                      design,
                      alsAngebot,
                      schriften,
                      Logo::aus(logo),
                      Belegsprache::aus(rechnung.sprache),
                      !rechnung.nummer && !alsAngebot,
                      QColor::fromRgba(design.farbe),
                      design.layout == Beleglayout::technisch ? 0.3 : 0.6,
                      design.layout == Beleglayout::signal ? QColor::fromRgba(design.farbe) : GRAU,
                      design.layout == Beleglayout::signal
                          ? 1.0
                          : (design.layout == Beleglayout::technisch ? 0.3 : 0.6),
                      offenCent};
        QPainter p(&schreiber);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(schriften.normal.font);
        malen(schreiber, p, b);
        p.end();
    }
    return bytes;
}

} // namespace kontorello::beleg
