#include "beleg/lesefassung_pdf.h"

#include "beleg/qrcode.h"
#include "beleg/schriften.h"
#include "beleg/seitenmass.h"
#include "beleg/textsatz.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kontorello::beleg {

namespace {

using namespace seite;
constexpr qreal OBEN = 20 * MM;
constexpr qreal UNTEN = SEITE_H - 22 * MM;

const QColor AKZENT(0x16, 0xA3, 0x4A);
const QColor AMBER(0xD9, 0x77, 0x06);

// Table columns: position, description (the rest), quantity, unit price, rate, net. The rate
// column holds a category in words ("steuerfrei", "Reverse Charge") where no percent applies.
constexpr qreal SP[6] = {30, BREITE - 30 - 80 - 72 - 56 - 72, 80, 72, 56, 72};
// Sub-lines stand indented below their line, a few levels at most.
constexpr qreal EINZUG = 8;
constexpr int EBENEN_HOECHSTENS = 4;

class Seiten {
public:
    Seiten(QPdfWriter &schreiber, QPainter &p, const Schriftsatz &s, const Lesefassung &l)
        : schreiber_(schreiber), p_(p), s_(s), l_(l) {}

    // A font already resolved for the writer, made once per face and size, so every text set
    // in it shares one font engine instead of looking it up again (the header and the foot
    // ask for theirs on every page).
    QFont font(bool fett, qreal groesse) {
        for (const auto &[schluessel, f] : fonts_)
            if (schluessel.first == fett && schluessel.second == groesse)
                return f;
        QFont f = (fett ? s_.fett : s_.normal).font;
        f.setPointSizeF(groesse);
        fonts_.push_back({{fett, groesse}, QFont(f, &schreiber_)});
        return fonts_.back().second;
    }
    Textsatz satz(const QFont &f, qreal breite, const QString &text) const {
        return Textsatz(f, breite, text, &schreiber_);
    }
    std::shared_ptr<const Textsatz> zelle(const QFont &f, qreal breite, const QString &text) const {
        return std::make_shared<const Textsatz>(f, breite, text, &schreiber_);
    }
    static qreal hoehe(const Textsatz &t) { return std::max(t.hoehe(), t.zeilenhoehe()); }
    qreal hoehe(const QFont &f, qreal breite, const QString &text) const {
        return hoehe(satz(f, breite, text));
    }
    qreal text(qreal x, qreal y, qreal breite, const QFont &f, const QColor &farbe,
               const QString &text, Qt::Alignment ausrichtung = Qt::AlignLeft) {
        const Textsatz t = satz(f, breite, text);
        p_.setFont(f);
        p_.setPen(farbe);
        t.malen(p_, QPointF(x, y), ausrichtung);
        return hoehe(t);
    }

    // One cell of a row: set text at an x position, aligned in its width. Cells of the same
    // text in the same column share one layout.
    struct Zelle {
        qreal x;
        std::shared_ptr<const Textsatz> satz;
        QColor farbe;
        Qt::Alignment ausrichtung = Qt::AlignLeft;
    };
    // Cells side by side from the current height with `rand` points above and below. A row
    // that does not fit on the rest of the page moves to the next; one taller than a whole
    // page is cut below its lines and continues there, so no line is ever lost. `kopf` runs
    // after each page break (the table header). Returns the height of the cells' text.
    qreal reihe(const std::vector<Zelle> &zellen, qreal rand,
                const std::function<void()> &kopf = {}) {
        qreal h = 0;
        const Zelle *hoechste = nullptr;
        for (const Zelle &z : zellen) {
            const qreal zh = hoehe(*z.satz);
            if (!hoechste || zh > h)
                hoechste = &z;
            h = std::max(h, zh);
        }
        const auto malen = [&](qreal oben, qreal von, qreal bis) {
            const QFont *font = nullptr;
            for (const Zelle &z : zellen) {
                // Cells of a row mostly share their font; setting it again costs a copy.
                if (!font || !(*font == z.satz->font()))
                    p_.setFont(z.satz->font());
                font = &z.satz->font();
                p_.setPen(z.farbe);
                z.satz->malen(p_, QPointF(z.x, oben), z.ausrichtung, von, bis);
            }
        };
        if (h + 2 * rand <= (UNTEN - OBEN) / 2 || !hoechste) {
            if (platz(h + 2 * rand) && kopf)
                kopf();
            malen(y + rand, 0, Textsatz::ENDE);
            y += h + 2 * rand;
            return h;
        }
        std::vector<qreal> schnitte = hoechste->satz->schnitte();
        schnitte.push_back(h);
        y += rand;
        qreal von = 0;
        while (von < h) {
            qreal bis = von;
            for (const qreal schnitt : schnitte)
                if (schnitt > von && y + schnitt - von <= UNTEN)
                    bis = schnitt;
            if (bis <= von) {
                // Not even one line fits: the next page, unless this one is still empty.
                if (y > OBEN + 40) {
                    umbruch();
                    if (kopf)
                        kopf();
                    continue;
                }
                bis = *std::upper_bound(schnitte.begin(), schnitte.end(), von);
            }
            malen(y - von, von, bis);
            y += bis - von;
            von = bis;
            if (von < h) {
                umbruch();
                if (kopf)
                    kopf();
            }
        }
        y += rand;
        return h;
    }
    // One text across the content width from the current height, continued on the next page
    // where it is taller than the rest of this one.
    void absatz(const QFont &f, const QColor &farbe, const QString &text) {
        std::vector<Zelle> zellen;
        zellen.push_back({LINKS, zelle(f, BREITE, text), farbe});
        reihe(zellen, 0);
    }
    void linie(qreal y, const QColor &farbe, qreal staerke) {
        p_.setPen(QPen(farbe, staerke));
        p_.drawLine(QPointF(LINKS, y), QPointF(RECHTS, y));
    }
    // Room for `h` more points on this page, else a new page.
    bool platz(qreal h) {
        if (y + h <= UNTEN)
            return false;
        umbruch();
        return true;
    }
    void umbruch() {
        fuss();
        schreiber_.newPage();
        y = OBEN;
    }
    void fuss() {
        ++seite_;
        const QFont f = font(false, 7);
        linie(UNTEN + 10, GRAU, 0.4);
        text(LINKS, UNTEN + 14, BREITE - 60, f, GRAU, l_.vermerk);
        text(RECHTS - 60, UNTEN + 14, 60, f, GRAU, QStringLiteral("Seite %1").arg(seite_),
             Qt::AlignRight);
    }
    QPainter &painter() { return p_; }

    qreal y = OBEN;

private:
    QPdfWriter &schreiber_;
    QPainter &p_;
    const Schriftsatz &s_;
    const Lesefassung &l_;
    std::vector<std::pair<std::pair<bool, qreal>, QFont>> fonts_;
    int seite_ = 0;
};

void kopf(Seiten &s, const Lesefassung &l) {
    s.absatz(s.font(true, 16), AKZENT, l.titel);
    s.y += 4;
    // The marking in an amber frame, so no one mistakes the page for the original.
    const QFont f = s.font(true, 9);
    const qreal h = s.hoehe(f, BREITE - 16, l.vermerk) + 10;
    s.painter().setPen(QPen(AMBER, 1));
    s.painter().setBrush(QColor(0xFF, 0xFB, 0xEB));
    s.painter().drawRoundedRect(QRectF(LINKS, s.y, BREITE, h), 4, 4);
    s.painter().setBrush(Qt::NoBrush);
    s.text(LINKS + 8, s.y + 5, BREITE - 16, f, AMBER.darker(130), l.vermerk);
    s.y += h + 4;
    if (!l.quelle.isEmpty())
        s.absatz(s.font(false, 8), GRAU, l.quelle);
    s.y += 10;
}

// Seller and buyer side by side, then a tax representative and a delivery address, if any,
// two to a row.
void parteien(Seiten &s, const Lesefassung &l) {
    const qreal spalte = BREITE / 2;
    const QFont titel = s.font(true, 7), erste = s.font(true, 10), rest = s.font(false, 9);
    const auto hoehe = [&](const LeseBlock &b, qreal breite) {
        qreal h = s.hoehe(titel, breite, b.titel.toUpper()) + 2;
        for (int z = 0; z < b.zeilen.size(); ++z)
            h += s.hoehe(z == 0 ? erste : rest, breite, b.zeilen[z]);
        return h;
    };
    for (qsizetype paar = 0; paar < l.parteien.size(); paar += 2) {
        const qsizetype ende = std::min<qsizetype>(l.parteien.size(), paar + 2);
        qreal hoechste = 0;
        for (qsizetype i = paar; i < ende; ++i)
            hoechste = std::max(hoechste, hoehe(l.parteien[i], spalte - 12));
        // Blocks too tall for half a page go one below the other across the page, each line
        // free to continue on the next one, so a long name never runs off the paper.
        if (hoechste > (UNTEN - OBEN) / 2) {
            for (qsizetype i = paar; i < ende; ++i) {
                const LeseBlock &b = l.parteien[i];
                s.platz(40);
                s.absatz(titel, GRAU, b.titel.toUpper());
                s.y += 2;
                for (int z = 0; z < b.zeilen.size(); ++z)
                    s.absatz(z == 0 ? erste : rest, Qt::black, b.zeilen[z]);
                s.y += 12;
            }
            continue;
        }
        s.platz(hoechste);
        for (qsizetype i = paar; i < ende; ++i) {
            const LeseBlock &b = l.parteien[i];
            const qreal x = LINKS + (i - paar) * spalte;
            qreal y = s.y;
            y += s.text(x, y, spalte - 12, titel, GRAU, b.titel.toUpper()) + 2;
            for (int z = 0; z < b.zeilen.size(); ++z)
                y += s.text(x, y, spalte - 12, z == 0 ? erste : rest, Qt::black, b.zeilen[z]);
        }
        s.y += hoechste + 12;
    }
}

void zeilen(Seiten &s, const QList<LeseZeile> &liste, qreal x, qreal breite, qreal labelB) {
    for (const LeseZeile &z : liste) {
        const QFont f = s.font(z.fett, z.fett ? 10 : 9);
        std::vector<Seiten::Zelle> zellen;
        zellen.push_back({x, s.zelle(f, labelB - 6, z.label), z.fett ? QColor(Qt::black) : GRAU});
        zellen.push_back({x + labelB, s.zelle(f, breite - labelB, z.wert), QColor(Qt::black),
                          labelB < breite / 2 ? Qt::AlignLeft : Qt::AlignRight});
        s.reihe(zellen, 0);
        s.y += 2;
    }
}

void tabellenkopf(Seiten &s) {
    const QFont f = s.font(true, 8.5);
    const QString t[6] = {QStringLiteral("Pos."),  QStringLiteral("Bezeichnung"),
                          QStringLiteral("Menge"), QStringLiteral("Einzelpreis"),
                          QStringLiteral("USt"),   QStringLiteral("Netto")};
    qreal x = LINKS;
    qreal h = 0;
    for (int i = 0; i < 6; ++i) {
        h = std::max(h, s.text(x + 3, s.y + 3, SP[i] - 6, f, Qt::black, t[i],
                               i < 2 ? Qt::AlignLeft : Qt::AlignRight));
        x += SP[i];
    }
    s.y += h + 6;
    s.linie(s.y, GRAU, 0.6);
    s.y += 2;
}

void positionen(Seiten &s, const Lesefassung &l) {
    if (l.positionen.isEmpty())
        return;
    s.platz(60);
    tabellenkopf(s);
    const QFont f = s.font(false, 8.5);
    const QFont klein = s.font(false, 7.5);
    // Quantities, prices, rates and amounts repeat from line to line: each column sets a short
    // text once and paints that layout wherever it appears again.
    constexpr qsizetype WIEDERHOLT_LAENGE = 64, WIEDERHOLT_ANZAHL = 4096;
    QHash<QString, std::shared_ptr<const Textsatz>> wiederholt[6];
    std::vector<Seiten::Zelle> zellen;
    zellen.reserve(6);
    for (const LesePosition &p : l.positionen) {
        const QString *t[6] = {&p.nummer,      &p.bezeichnung, &p.menge,
                               &p.einzelpreis, &p.satz,        &p.netto};
        const qreal einzug = std::clamp(p.ebene, 0, EBENEN_HOECHSTENS) * EINZUG;
        zellen.clear();
        qreal x = LINKS;
        for (int i = 0; i < 6; ++i) {
            const qreal rein = i < 2 ? einzug : 0;
            std::shared_ptr<const Textsatz> satz;
            if (i >= 2 && t[i]->size() <= WIEDERHOLT_LAENGE) {
                auto &bekannt = wiederholt[i];
                if (auto it = bekannt.constFind(*t[i]); it != bekannt.cend()) {
                    satz = *it;
                } else {
                    satz = s.zelle(f, SP[i] - 6, *t[i]);
                    if (bekannt.size() < WIEDERHOLT_ANZAHL)
                        bekannt.insert(*t[i], satz);
                }
            } else {
                satz = s.zelle(f, SP[i] - 6 - rein, *t[i]);
            }
            zellen.push_back({x + 3 + rein, std::move(satz), QColor(Qt::black),
                              i < 2 ? Qt::AlignLeft : Qt::AlignRight});
            x += SP[i];
        }
        s.reihe(zellen, 3, [&s] { tabellenkopf(s); });
        // Identifiers, price details and the line's allowances and charges below its text.
        if (!p.details.isEmpty()) {
            s.y -= 2;
            const qreal links = LINKS + SP[0] + 3 + einzug;
            std::vector<Seiten::Zelle> details;
            details.push_back({links, s.zelle(klein, RECHTS - links - 3, p.details), GRAU});
            s.reihe(details, 0, [&s] { tabellenkopf(s); });
            s.y += 3;
        }
        s.linie(s.y, QColor(0xE7, 0xE5, 0xE4), 0.4);
    }
    s.y += 10;
}

void texte(Seiten &s, const Lesefassung &l) {
    for (const LeseBlock &b : l.texte) {
        s.platz(30);
        s.y += s.text(LINKS, s.y, BREITE, s.font(true, 9), Qt::black, b.titel) + 2;
        for (const QString &z : b.zeilen) {
            std::vector<Seiten::Zelle> zellen;
            zellen.push_back({LINKS, s.zelle(s.font(false, 8.5), BREITE, z), QColor(Qt::black)});
            s.reihe(zellen, 0);
            s.y += 2;
        }
        s.y += 8;
    }
}

void zahlung(Seiten &s, const Lesefassung &l) {
    if (l.zahlung.isEmpty())
        return;
    const std::optional<QrCode> qr =
        l.girocode ? QrCode::aus(*l.girocode) : std::optional<QrCode>();
    constexpr qreal QR = 80;
    s.platz(qr ? QR + 40 : 40);
    s.y += s.text(LINKS, s.y, BREITE, s.font(true, 9), Qt::black, QStringLiteral("Zahlung")) + 4;
    const qreal oben = s.y;
    zeilen(s, l.zahlung, LINKS, qr ? BREITE - QR - 24 : BREITE, 110);
    if (qr) {
        const QRectF ziel(RECHTS - QR, oben, QR, QR);
        qr->malen(s.painter(), ziel);
        const qreal h = s.text(RECHTS - 120, ziel.bottom() + 4, 120, s.font(false, 7), GRAU,
                               QStringLiteral("Mit der Banking-App scannen"), Qt::AlignRight);
        s.y = std::max(s.y, ziel.bottom() + 4 + h);
    }
}

} // namespace

QByteArray baueLesefassungPdf(const Lesefassung &l) {
    const Schriftsatz schriften = ladeSchriften(domain::Belegschrift::serifenlos);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter schreiber(&puffer);
        schreiber.setResolution(72);
        schreiber.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        schreiber.setCreator(QStringLiteral("Kontorello"));
        schreiber.setTitle(l.titel);
        QPainter p(&schreiber);
        p.setRenderHint(QPainter::Antialiasing);
        Seiten s(schreiber, p, schriften, l);
        kopf(s, l);
        parteien(s, l);
        zeilen(s, l.angaben, LINKS, BREITE, 140);
        s.y += 12;
        positionen(s, l);
        // Totals in a box at the right, as on our own invoices.
        constexpr qreal KASTEN = 260;
        s.platz(std::min<qreal>(l.summen.size() * 16, 200));
        zeilen(s, l.summen, RECHTS - KASTEN, KASTEN, KASTEN - 110);
        s.y += 14;
        texte(s, l);
        zahlung(s, l);
        s.fuss();
        p.end();
    }
    return bytes;
}

} // namespace kontorello::beleg
