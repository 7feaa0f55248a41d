/*
 * Parses invoice XML with libxml2 into an owning XmlDokument, reads a fixed set of fields from CII
 * or UBL into a GeleseneRechnung with amounts in whole cents, and runs the basic checks on it. The
 * checks cover the §14 details, the arithmetic, the buyer reference and the tax cases. The readers
 * walk the tree with erstes, pfad and direkteKinder, and every amount passes through cent, so the
 * checks compare integers rather than doubles. libxml2 is initialised once before the first parse.
 * Each check returns its own Befund list, and ampelAus folds any such list into one traffic light.
 */
#include "domain/eingang/pruefkern.h"
#include "domain/rechnung/ubl_namensraum.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QSet>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace kontorello::domain {

// The empty string after the switch covers values outside the enum.
QString sevName(Sev sev) {
    switch (sev) {
    case Sev::ok:
        return QStringLiteral("ok");
    case Sev::hinweis:
        return QStringLiteral("hinweis");
    case Sev::fehler:
        return QStringLiteral("fehler");
    }
    return {};
}

QString ampelName(Ampel ampel) {
    switch (ampel) {
    case Ampel::gruen:
        return QStringLiteral("gruen");
    case Ampel::amber:
        return QStringLiteral("amber");
    case Ampel::rot:
        return QStringLiteral("rot");
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// XML document

namespace {

// External entities are never fetched, whatever a document declares.
xmlParserInputPtr keineEntitaet(void *, const xmlChar *, const xmlChar *) {
    // Returning null from the resolveEntity hook means no external input is ever opened.
    return nullptr;
}

void initialisiereLibxml() {
    static std::once_flag einmal;
    // call_once runs xmlInitParser exactly once, even when several threads start their first parse
    // at the same time.
    std::call_once(einmal, [] { xmlInitParser(); });
}

} // namespace

std::optional<XmlDokument> XmlDokument::lies(const QByteArray &bytes) {
    initialisiereLibxml();
    // A document starts with "<" after an optional BOM and blanks; anything else cannot parse,
    // and large binary files are turned away before any decoding.
    qsizetype erstes = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // This skips a UTF-8 BOM and then blanks. For "\xEF\xBB\xBF  <Invoice" the index ends at 5.
    while (erstes < bytes.size() && (bytes[erstes] == ' ' || bytes[erstes] == '\t' ||
                                     bytes[erstes] == '\r' || bytes[erstes] == '\n'))
        ++erstes;
    // Empty input, input that is only blanks, or input not starting with '<' (such as a PDF) is
    // rejected before any decoding.
    if (erstes >= bytes.size() || bytes[erstes] != '<')
        return std::nullopt;
    // Round trip through QString: malformed UTF-8 becomes U+FFFD instead of failing the parse.
    QString text = QString::fromUtf8(bytes);
    // fromUtf8 keeps a BOM as U+FEFF. It is removed so the re-encoded buffer libxml2 reads carries
    // none.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QByteArray utf8 = text.toUtf8();
    // xmlCtxtReadMemory takes its length as int.
    if (utf8.size() > std::numeric_limits<int>::max())
        return std::nullopt;

    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt)
        return std::nullopt;
    // Both hooks go onto the context's SAX handler before the read, so they hold for this parse.
    ctxt->sax->resolveEntity = keineEntitaet;
    ctxt->sax->externalSubset = nullptr;
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR or HUGE: entities stay references, DTDs are not
    // fetched, libxml2's default size and depth limits apply.
    const int optionen = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                         XML_PARSE_IGNORE_ENC | XML_PARSE_NOCDATA;
    // The buffer is UTF-8 after the round trip. XML_PARSE_IGNORE_ENC makes libxml2 ignore the
    // document's encoding declaration, so a file declaring another encoding is still read as this
    // UTF-8.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, utf8.constData(), static_cast<int>(utf8.size()),
                                      nullptr, "UTF-8", optionen);
    // The context is freed whether or not the parse succeeded. The document does not depend on it.
    xmlFreeParserCtxt(ctxt);
    if (!doc)
        return std::nullopt;
    // A parse without a root element is freed and rejected, so every XmlDokument returned here has
    // a root.
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return std::nullopt;
    }
    // The XmlDokument now owns doc and frees it in its destructor.
    return XmlDokument(doc);
}

// The source is left null so that only one object ever frees the tree.
XmlDokument::XmlDokument(XmlDokument &&anderes) noexcept : doc_(anderes.doc_) {
    anderes.doc_ = nullptr;
}

XmlDokument &XmlDokument::operator=(XmlDokument &&anderes) noexcept {
    if (this != &anderes) {
        // The current tree is freed before the other one is taken. Self-assignment is skipped so
        // it doesn't free its own tree.
        if (doc_)
            xmlFreeDoc(doc_);
        doc_ = anderes.doc_;
        anderes.doc_ = nullptr;
    }
    return *this;
}

XmlDokument::~XmlDokument() {
    if (doc_)
        xmlFreeDoc(doc_);
}

// A moved-from object has no tree and returns null.
const _xmlNode *XmlDokument::wurzel() const {
    return doc_ ? xmlDocGetRootElement(doc_) : nullptr;
}

// For example, "inv:Invoice" under an undeclared prefix yields "Invoice".
QString XmlDokument::wurzelName() const {
    const xmlNode *w = wurzel();
    if (!w || !w->name)
        return {};
    // An undeclared prefix leaves the qualified name in place; the local part follows the colon.
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(w->name));
    const qsizetype doppelpunkt = name.indexOf(QLatin1Char(':'));
    return doppelpunkt < 0 ? name : name.mid(doppelpunkt + 1);
}

// Empty when the root has no namespace, so it matches no known syntax.
QString XmlDokument::wurzelNamensraum() const {
    const xmlNode *w = wurzel();
    if (!w || !w->ns || !w->ns->href)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(w->ns->href));
}

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

// These URIs are compared byte for byte with each node's namespace href in passt.
constexpr const char *RSM = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
constexpr const char *RAM =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
constexpr const char *UDT = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
constexpr const char *CBC = ubl::cbc;
constexpr const char *CAC = ubl::cac;

struct Schritt {
    const char *ns;
    const char *name;
};

// Only elements match. The name is compared as libxml2 stores it, and elements without a namespace
// never match.
bool passt(const xmlNode *n, const char *ns, const char *name) {
    return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0 &&
           std::strcmp(reinterpret_cast<const char *>(n->ns->href), ns) == 0;
}

// Next node in document order below `wurzel`, descending only into elements (never into the
// shared subtrees of entity references).
const xmlNode *weiter(const xmlNode *n, const xmlNode *wurzel) {
    // Entity reference nodes may have children but are not elements, so their subtree is skipped.
    // The climb stops at wurzel, so the walk never leaves the subtree it started in.
    if (n->type == XML_ELEMENT_NODE && n->children)
        return n->children;
    while (n && n != wurzel) {
        if (n->next)
            return n->next;
        n = n->parent;
    }
    return nullptr;
}

// This searches all descendants in document order, not just the children. erstes(dok, RAM, "ID")
// returns the first ram ID anywhere below dok.
const xmlNode *erstes(const xmlNode *element, const char *ns, const char *name) {
    if (!element)
        return nullptr;
    for (const xmlNode *n = element->children; n; n = weiter(n, element)) {
        if (passt(n, ns, name))
            return n;
    }
    return nullptr;
}

// Each step searches below the previous hit. The first step that finds nothing ends the path with
// null.
const xmlNode *pfad(const xmlNode *element, std::initializer_list<Schritt> schritte) {
    for (const Schritt &s : schritte) {
        if (!element)
            return nullptr;
        element = erstes(element, s.ns, s.name);
    }
    return element;
}

// All text and CDATA below the element is joined and then trimmed. For example "<ID> 42 </ID>"
// gives "42". Text that is only blanks gives none, like a missing element.
std::optional<QString> textVon(const xmlNode *element) {
    if (!element)
        return std::nullopt;
    QByteArray inhalt;
    for (const xmlNode *n = element->children; n; n = weiter(n, element)) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content)
            inhalt.append(reinterpret_cast<const char *>(n->content));
    }
    const QString t = QString::fromUtf8(inhalt).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> text(const xmlNode *element, std::initializer_list<Schritt> schritte) {
    return textVon(pfad(element, schritte));
}

// Unlike erstes, this looks only one level down.
QList<const xmlNode *> direkteKinder(const xmlNode *element, const char *ns, const char *name) {
    QList<const xmlNode *> kinder;
    if (!element)
        return kinder;
    for (const xmlNode *n = element->children; n; n = n->next) {
        if (passt(n, ns, name))
            kinder.append(n);
    }
    return kinder;
}

// Reshapes an eight-character CII date into dashed form, so "12345678" becomes "1234-56-78". The
// characters are not checked, and any other length gives none.
std::optional<QString> ciiDatum(const std::optional<QString> &t) {
    if (!t || t->size() != 8)
        return std::nullopt;
    return t->mid(0, 4) + QLatin1Char('-') + t->mid(4, 2) + QLatin1Char('-') + t->mid(6, 2);
}

std::optional<double> zahl(const std::optional<QString> &t) {
    if (!t)
        return std::nullopt;
    bool ok = false;
    const double d = t->trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

} // namespace

// Turns a decimal amount text into whole cents, rounding halves away from zero. "12.5" gives 1250
// and "0.125" gives 13. Empty, unparsable or non-finite text gives none.
std::optional<qint64> cent(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double wert = t.toDouble(&ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    // 9007199254740992 is 2^53.
    const double produkt = wert * 100.0;
    // Beyond 2^53 a double no longer holds whole cents, and the cast would overflow.
    if (!std::isfinite(produkt) || std::fabs(produkt) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(std::round(produkt));
}

// Reads the CII fields. Each field stays none when its element is missing or unreadable.
GeleseneRechnung parseCii(const XmlDokument &dokument) {
    GeleseneRechnung r;
    const xmlNode *wurzel = dokument.wurzel();
    // Because erstes descends, r.nummer is the first ram ID anywhere below ExchangedDocument.
    if (const xmlNode *dok = erstes(wurzel, RSM, "ExchangedDocument")) {
        r.nummer = text(dok, {{RAM, "ID"}});
        r.typCode = text(dok, {{RAM, "TypeCode"}});
        r.datum = ciiDatum(text(dok, {{RAM, "IssueDateTime"}, {UDT, "DateTimeString"}}));
    }
    const xmlNode *tx = erstes(wurzel, RSM, "SupplyChainTradeTransaction");
    // Without a transaction only the header fields are filled.
    if (!tx)
        return r;

    if (const xmlNode *agr = erstes(tx, RAM, "ApplicableHeaderTradeAgreement")) {
        r.kaeuferReferenz = text(agr, {{RAM, "BuyerReference"}});
        if (const xmlNode *v = erstes(agr, RAM, "SellerTradeParty")) {
            r.verkaeuferName = text(v, {{RAM, "Name"}});
            r.verkaeuferSteuerId = text(v, {{RAM, "SpecifiedTaxRegistration"}, {RAM, "ID"}});
            r.verkaeuferLand = text(v, {{RAM, "PostalTradeAddress"}, {RAM, "CountryID"}});
        }
        if (const xmlNode *k = erstes(agr, RAM, "BuyerTradeParty")) {
            r.kaeuferName = text(k, {{RAM, "Name"}});
            r.kaeuferSteuerId = text(k, {{RAM, "SpecifiedTaxRegistration"}, {RAM, "ID"}});
        }
    }
    if (const xmlNode *lief = erstes(tx, RAM, "ApplicableHeaderTradeDelivery")) {
        r.lieferdatum = ciiDatum(text(lief, {{RAM, "ActualDeliverySupplyChainEvent"},
                                             {RAM, "OccurrenceDateTime"},
                                             {UDT, "DateTimeString"}}));
    }
    if (const xmlNode *abr = erstes(tx, RAM, "ApplicableHeaderTradeSettlement")) {
        r.waehrung = text(abr, {{RAM, "InvoiceCurrencyCode"}});
        // Only the first billing period is read.
        const auto perioden = direkteKinder(abr, RAM, "BillingSpecifiedPeriod");
        if (!perioden.isEmpty()) {
            r.leistungVon =
                ciiDatum(text(perioden.first(), {{RAM, "StartDateTime"}, {UDT, "DateTimeString"}}));
            r.leistungBis =
                ciiDatum(text(perioden.first(), {{RAM, "EndDateTime"}, {UDT, "DateTimeString"}}));
        }
        // There is one tax group per direct ApplicableTradeTax child. Each of its amounts stays
        // none on its own when it can't be read.
        for (const xmlNode *steuer : direkteKinder(abr, RAM, "ApplicableTradeTax")) {
            Steuergruppe g;
            g.basis = cent(text(steuer, {{RAM, "BasisAmount"}}));
            g.betrag = cent(text(steuer, {{RAM, "CalculatedAmount"}}));
            g.satz = zahl(text(steuer, {{RAM, "RateApplicablePercent"}}));
            g.kategorie = text(steuer, {{RAM, "CategoryCode"}});
            r.steuergruppen.append(g);
        }
        if (const xmlNode *s =
                erstes(abr, RAM, "SpecifiedTradeSettlementHeaderMonetarySummation")) {
            r.summePositionen = cent(text(s, {{RAM, "LineTotalAmount"}}));
            r.netto = cent(text(s, {{RAM, "TaxBasisTotalAmount"}}));
            r.ust = cent(text(s, {{RAM, "TaxTotalAmount"}}));
            r.brutto = cent(text(s, {{RAM, "GrandTotalAmount"}}));
            r.vorausbezahlt = cent(text(s, {{RAM, "TotalPrepaidAmount"}}));
            r.zahlbetrag = cent(text(s, {{RAM, "DuePayableAmount"}}));
        }
    }
    // There is one position per direct line item, holding only its line total in cents.
    for (const xmlNode *zeile : direkteKinder(tx, RAM, "IncludedSupplyChainTradeLineItem")) {
        r.positionen.append(
            GelesenePosition{cent(text(zeile, {{RAM, "SpecifiedLineTradeSettlement"},
                                       {RAM, "SpecifiedTradeSettlementLineMonetarySummation"},
                                       {RAM, "LineTotalAmount"}}))});
    }
    return r;
}

// Reads the UBL fields for invoices and credit notes alike.
GeleseneRechnung parseUbl(const XmlDokument &dokument) {
    GeleseneRechnung r;
    const xmlNode *wurzel = dokument.wurzel();
    if (!wurzel)
        return r;
    // Since erstes descends, this is the first cbc ID below the root in document order.
    r.nummer = text(wurzel, {{CBC, "ID"}});
    r.datum = text(wurzel, {{CBC, "IssueDate"}});
    r.typCode = text(wurzel, {{CBC, "InvoiceTypeCode"}});
    // Credit notes carry their type code under another element name.
    if (!r.typCode)
        r.typCode = text(wurzel, {{CBC, "CreditNoteTypeCode"}});
    r.waehrung = text(wurzel, {{CBC, "DocumentCurrencyCode"}});
    r.kaeuferReferenz = text(wurzel, {{CBC, "BuyerReference"}});
    r.lieferdatum = text(erstes(wurzel, CAC, "Delivery"), {{CBC, "ActualDeliveryDate"}});

    const auto perioden = direkteKinder(wurzel, CAC, "InvoicePeriod");
    if (!perioden.isEmpty()) {
        r.leistungVon = text(perioden.first(), {{CBC, "StartDate"}});
        r.leistungBis = text(perioden.first(), {{CBC, "EndDate"}});
    }
    if (const xmlNode *v = pfad(wurzel, {{CAC, "AccountingSupplierParty"}, {CAC, "Party"}})) {
        r.verkaeuferName = text(v, {{CAC, "PartyLegalEntity"}, {CBC, "RegistrationName"}});
        r.verkaeuferSteuerId = text(v, {{CAC, "PartyTaxScheme"}, {CBC, "CompanyID"}});
        r.verkaeuferLand =
            text(v, {{CAC, "PostalAddress"}, {CAC, "Country"}, {CBC, "IdentificationCode"}});
    }
    if (const xmlNode *k = pfad(wurzel, {{CAC, "AccountingCustomerParty"}, {CAC, "Party"}})) {
        r.kaeuferName = text(k, {{CAC, "PartyLegalEntity"}, {CBC, "RegistrationName"}});
        r.kaeuferSteuerId = text(k, {{CAC, "PartyTaxScheme"}, {CBC, "CompanyID"}});
    }
    // UBL has no header tax total in LegalMonetaryTotal. ust comes from TaxTotal below.
    if (const xmlNode *s = erstes(wurzel, CAC, "LegalMonetaryTotal")) {
        r.summePositionen = cent(text(s, {{CBC, "LineExtensionAmount"}}));
        r.netto = cent(text(s, {{CBC, "TaxExclusiveAmount"}}));
        r.brutto = cent(text(s, {{CBC, "TaxInclusiveAmount"}}));
        r.vorausbezahlt = cent(text(s, {{CBC, "PrepaidAmount"}}));
        r.zahlbetrag = cent(text(s, {{CBC, "PayableAmount"}}));
    }
    // Only the first TaxTotal in document order is read, together with its direct TaxSubtotal
    // children.
    if (const xmlNode *steuer = erstes(wurzel, CAC, "TaxTotal")) {
        r.ust = cent(text(steuer, {{CBC, "TaxAmount"}}));
        for (const xmlNode *sub : direkteKinder(steuer, CAC, "TaxSubtotal")) {
            Steuergruppe g;
            g.basis = cent(text(sub, {{CBC, "TaxableAmount"}}));
            g.betrag = cent(text(sub, {{CBC, "TaxAmount"}}));
            g.satz = zahl(text(sub, {{CAC, "TaxCategory"}, {CBC, "Percent"}}));
            g.kategorie = text(sub, {{CAC, "TaxCategory"}, {CBC, "ID"}});
            r.steuergruppen.append(g);
        }
    }
    // Both line kinds are gathered, invoice lines first.
    for (const char *art : {"InvoiceLine", "CreditNoteLine"}) {
        for (const xmlNode *zeile : direkteKinder(wurzel, CAC, art))
            r.positionen.append(GelesenePosition{cent(text(zeile, {{CBC, "LineExtensionAmount"}}))});
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Checks

namespace {

// These are the norm names on the findings of the §14 and arithmetic checks.
const QString PARAGRAF14 = QStringLiteral("§ 14 Abs. 4 UStG");
const QString EN = QStringLiteral("EN 16931");

// Formats cents in German style. -123456789 gives "-1.234.567,89" and 0 gives "0,00".
QString eurText(qint64 cents) {
    const bool negativ = cents < 0;
    // Magnitude in unsigned arithmetic so that the most negative value has one too.
    const quint64 betrag =
        negativ ? quint64(0) - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    const int centTeil = static_cast<int>(betrag % 100);
    quint64 euro = betrag / 100;
    QString ziffern;
    int n = 0;
    do {
        // A dot goes before every third digit counted from the right.
        if (n > 0 && n % 3 == 0)
            ziffern.prepend(QLatin1Char('.'));
        ziffern.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(euro % 10))));
        euro /= 10;
        ++n;
    } while (euro > 0);
    return (negativ ? QStringLiteral("-") : QString()) + ziffern + QLatin1Char(',') +
           QStringLiteral("%1").arg(centTeil, 2, 10, QLatin1Char('0'));
}

// Sum of the line amounts; none when it would leave the 64-bit range.
std::optional<qint64> positionssumme(const QList<GelesenePosition> &positionen) {
    // A line without an amount counts as 0.
    constexpr qint64 MAX = std::numeric_limits<qint64>::max();
    constexpr qint64 MIN = std::numeric_limits<qint64>::min();
    qint64 summe = 0;
    for (const GelesenePosition &p : positionen) {
        const qint64 n = p.netto.value_or(0);
        // Overflow is tested before adding, so summe itself never overflows.
        if ((n > 0 && summe > MAX - n) || (n < 0 && summe < MIN - n))
            return std::nullopt;
        summe += n;
    }
    return summe;
}

// Whole rates print without decimals (19.0 gives "19"); others print with one decimal (7.5 gives
// "7.5").
QString satzText(double satz) {
    if (satz == std::floor(satz))
        return QString::number(static_cast<qint64>(satz));
    return QString::number(satz, 'f', 1);
}

} // namespace

// A missing amount is shown as an en dash.
QString eur(std::optional<qint64> cents) {
    if (!cents)
        return QString(QChar(0x2013));
    return eurText(*cents);
}

// Tax in cents from a base in cents and a rate in basis points. The half-up rounding works on the
// magnitude and the sign is added afterwards, so rounding is symmetric. For 1999 cents at 1900 bp:
// 1999 × 1900 + 5000 = 3803100, and 3803100 / 10000 gives 380. For -1999 the result is -380.
qint64 ustCentBp(qint64 cents, qint64 satzBp) {
    constexpr qint64 MAX = std::numeric_limits<qint64>::max();
    const quint64 c = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    const quint64 s = satzBp < 0 ? quint64(0) - quint64(satzBp) : quint64(satzBp);
    const bool negativ = (cents < 0) != (satzBp < 0);
    // Only absurd inputs overflow; the tax is then pinned to the largest representable amount.
    if (s != 0 && c > (quint64(MAX) - 5000) / s)
        return negativ ? -MAX : MAX;
    const qint64 steuer = static_cast<qint64>((c * s + 5000) / 10000);
    return negativ ? -steuer : steuer;
}

// Gives one finding per required detail, ok when present and fehler when missing. The code is the
// matching BT or BG id.
QList<Befund> pflicht14(const GeleseneRechnung &r) {
    QList<Befund> befunde;
    auto pruefe = [&](const char *code, bool vorhanden, const QString &angabe) {
        const QString c = QString::fromLatin1(code);
        if (vorhanden)
            befunde.append({Sev::ok, c, angabe + QStringLiteral(": vorhanden."), PARAGRAF14});
        else
            befunde.append({Sev::fehler, c, QStringLiteral("Pflichtangabe fehlt: %1.").arg(angabe),
                            PARAGRAF14});
    };
    pruefe("BT-1", r.nummer.has_value(), QStringLiteral("Rechnungsnummer"));
    pruefe("BT-2", r.datum.has_value(), QStringLiteral("Ausstellungsdatum"));
    pruefe("BT-27", r.verkaeuferName.has_value(),
           QStringLiteral("Name des leistenden Unternehmers"));
    // A missing tax ID is only a hint when the seller country is known and is not "DE". With the
    // country missing or "DE" it is a fehler.
    if (!r.verkaeuferSteuerId && r.verkaeuferLand && *r.verkaeuferLand != QLatin1String("DE")) {
        befunde.append(
            {Sev::hinweis, QStringLiteral("BT-31"),
             QStringLiteral("Keine USt-IdNr./Steuernummer des Ausstellers (%1). Bei ausländischen "
                            "Rechnungen nach dortigem Recht möglich — "
                            "Reverse-Charge-/Steuerbarkeitslage prüfen.")
                 .arg(*r.verkaeuferLand),
             PARAGRAF14});
    } else {
        pruefe("BT-31", r.verkaeuferSteuerId.has_value(),
               QStringLiteral("USt-IdNr. oder Steuernummer des Leistenden"));
    }
    pruefe("BT-44", r.kaeuferName.has_value(), QStringLiteral("Name des Leistungsempfängers"));
    // Any one of delivery date, period start or period end is enough.
    pruefe("BT-72", r.lieferdatum || r.leistungVon || r.leistungBis,
           QStringLiteral("Zeitpunkt oder Zeitraum der Lieferung/Leistung"));
    // At least one tax group must exist. Its contents are not checked here.
    pruefe("BG-23", !r.steuergruppen.isEmpty(), QStringLiteral("Steuersatz und Steuerbetrag"));
    pruefe("BT-112", r.brutto.has_value(), QStringLiteral("Rechnungsbetrag (brutto)"));
    return befunde;
}

// Each check runs only when all its operands were read. A check that can't run adds no finding at
// all.
QList<Befund> rechenpruefung(const GeleseneRechnung &r) {
    QList<Befund> befunde;
    // Passing findings name the norm as a whole, while failing ones name their rule.
    const QString ok = EN;

    // A line sum beyond the 64-bit range is as unusable as a missing operand.
    const auto summeZeilen = positionssumme(r.positionen);
    // Lines without an amount counted as 0 in summeZeilen.
    if (r.summePositionen && !r.positionen.isEmpty() && summeZeilen) {
        const qint64 summe = *summeZeilen;
        if (summe == *r.summePositionen)
            befunde.append({Sev::ok, QStringLiteral("BR-CO-10"),
                            QStringLiteral("Positionssumme stimmig (%1 €).").arg(eur(summe)), ok});
        else
            befunde.append({Sev::fehler, QStringLiteral("BR-CO-10"),
                            QStringLiteral("Summe der Positionen (%1 €) weicht vom ausgewiesenen "
                                           "Betrag (%2 €) ab.")
                                .arg(eur(summe), eur(r.summePositionen)),
                            QStringLiteral("EN 16931 BR-CO-10")});
    }

    // cent() keeps amounts below 2^53, so the sums and differences below stay in range.
    if (r.netto && r.ust && r.brutto) {
        // For example netto 10000 plus ust 1900 must equal brutto 11900.
        const qint64 summe = *r.netto + *r.ust;
        if (summe == *r.brutto)
            befunde.append({Sev::ok, QStringLiteral("BR-CO-15"),
                            QStringLiteral("Netto + USt = Brutto stimmig (%1 €).").arg(eur(summe)),
                            ok});
        else
            befunde.append({Sev::fehler, QStringLiteral("BR-CO-15"),
                            QStringLiteral("Netto %1 € + USt %2 € = %3 €, ausgewiesen sind aber "
                                           "%4 €.")
                                .arg(eur(r.netto), eur(r.ust), eur(summe), eur(r.brutto)),
                            QStringLiteral("EN 16931 BR-CO-15")});
    }

    if (r.zahlbetrag && r.brutto) {
        // Without a prepaid amount, a difference is only a hint. With one, the due amount must
        // equal brutto minus prepaid exactly; brutto 11900 with 5000 prepaid expects 6900.
        if (!r.vorausbezahlt) {
            if (*r.zahlbetrag == *r.brutto)
                befunde.append({Sev::ok, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Zahlbetrag entspricht dem Bruttobetrag."), ok});
            else
                befunde.append({Sev::hinweis, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Zahlbetrag (%1 €) weicht vom Bruttobetrag (%2 €) "
                                               "ab – Anzahlung oder Rundung?")
                                    .arg(eur(r.zahlbetrag), eur(r.brutto)),
                                QStringLiteral("EN 16931 BR-CO-16")});
        } else {
            const qint64 erwartet = *r.brutto - *r.vorausbezahlt;
            if (*r.zahlbetrag == erwartet)
                befunde.append({Sev::ok, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Zahlbetrag = Brutto abzüglich Anzahlungen (%1 €).")
                                    .arg(eur(erwartet)),
                                ok});
            else
                befunde.append({Sev::fehler, QStringLiteral("BR-CO-16"),
                                QStringLiteral("Brutto %1 € \u2212 verrechnete Anzahlungen %2 € = "
                                               "%3 €, ausgewiesen sind aber %4 €.")
                                    .arg(eur(r.brutto), eur(r.vorausbezahlt), eur(erwartet),
                                         eur(r.zahlbetrag)),
                                QStringLiteral("EN 16931 BR-CO-16")});
        }
    }

    // Groups missing base, amount or a usable rate are skipped without a finding.
    for (const Steuergruppe &g : r.steuergruppen) {
        // Rates beyond 100000 % are as unusable as non-finite ones and would overflow the tax.
        if (!g.basis || !g.betrag || !g.satz || !std::isfinite(*g.satz) ||
            std::fabs(*g.satz) > 100000.0)
            continue;
        // The rate becomes basis points: 19 gives 1900 and 19.5 gives 1950.
        const qint64 satzBp = static_cast<qint64>(std::round(*g.satz * 100.0));
        const qint64 berechnet = ustCentBp(*g.basis, satzBp);
        const QString satz = satzText(*g.satz);
        if (berechnet == *g.betrag)
            befunde.append(
                {Sev::ok, QStringLiteral("BR-CO-17"),
                 QStringLiteral("USt %1 % rechnerisch korrekt (%2 €).").arg(satz, eur(berechnet)),
                 ok});
        else
            befunde.append({Sev::fehler, QStringLiteral("BR-CO-17"),
                            QStringLiteral("USt %1 %: %2 € × %1 % = %3 €, ausgewiesen sind %4 €.")
                                .arg(satz, eur(g.basis), eur(berechnet), eur(g.betrag)),
                            QStringLiteral("EN 16931 BR-CO-17")});
    }
    return befunde;
}

// A reference that is present but empty counts as missing.
QList<Befund> b2gPruefung(const GeleseneRechnung &r) {
    if (r.kaeuferReferenz && !r.kaeuferReferenz->isEmpty())
        return {{Sev::ok, QStringLiteral("BT-10"),
                 QStringLiteral("Käufer-/Leitweg-Referenz vorhanden (%1).").arg(*r.kaeuferReferenz),
                 QStringLiteral("XRechnung")}};
    return {{Sev::hinweis, QStringLiteral("BT-10"),
             QStringLiteral("Keine Leitweg-ID. Für Rechnungen an Behörden ist sie Pflicht, für "
                            "reine B2B-Rechnungen nicht."),
             QStringLiteral("XRechnung BR-DE-15")}};
}

// Categories go into a set, so repeated groups count once.
QList<Befund> steuerfallPruefung(const GeleseneRechnung &r) {
    QSet<QString> kategorien;
    for (const Steuergruppe &g : r.steuergruppen) {
        if (g.kategorie)
            kategorien.insert(*g.kategorie);
    }
    QList<Befund> befunde;
    // An AE group with a non-zero tax total is a fehler. With zero or no tax total it becomes a
    // hint.
    if (kategorien.contains(QStringLiteral("AE"))) {
        if (r.ust && *r.ust != 0)
            befunde.append({Sev::fehler, QStringLiteral("RC-14C"),
                            QStringLiteral("Reverse-Charge-Rechnung weist Umsatzsteuer aus – "
                                           "Widerspruch. Aus falsch ausgewiesener Steuer gibt es "
                                           "keinen Vorsteuerabzug; beim Aussteller korrigieren "
                                           "lassen."),
                            QStringLiteral("§ 14c UStG")});
        else
            befunde.append({Sev::hinweis, QStringLiteral("RC-13B"),
                            QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers: Du "
                                           "schuldest die Umsatzsteuer auf diese Leistung und "
                                           "meldest sie an; der Vorsteuerabzug in gleicher Höhe "
                                           "ist möglich, wenn du zum Abzug berechtigt bist."),
                            QStringLiteral("§ 13b UStG")});
        // The buyer tax-ID hint is raised only on invoices with an AE group.
        if (!r.kaeuferSteuerId)
            befunde.append({Sev::hinweis, QStringLiteral("RC-USTID"),
                            QStringLiteral("Deine USt-IdNr. fehlt auf der Rechnung – bei Reverse "
                                           "Charge gehören die USt-IdNrn. beider Seiten auf den "
                                           "Beleg."),
                            QStringLiteral("§ 14a UStG")});
    }
    // The type code must match exactly. At most one of the two credit-note hints is raised, with
    // 389 tested first.
    if (r.typCode == QStringLiteral("389"))
        befunde.append({Sev::hinweis, QStringLiteral("GUTSCHRIFT-389"),
                        QStringLiteral("Selbstfakturierte Gutschrift (Gutschriftsverfahren, § 14 "
                                       "Abs. 2): Dein Kunde hat für dich abgerechnet. Prüfe "
                                       "Beträge und deine Angaben als Leistender — ohne deinen "
                                       "Widerspruch gilt sie als deine Rechnung, und die "
                                       "ausgewiesene Umsatzsteuer schuldest du."),
                        QStringLiteral("§ 14 Abs. 2 UStG")});
    else if (r.typCode == QStringLiteral("381"))
        befunde.append({Sev::hinweis, QStringLiteral("GUTSCHRIFT-381"),
                        QStringLiteral("Gutschrift (Credit Note): Die Beträge mindern Umsatz bzw. "
                                       "Vorsteuer aus der zugehörigen Rechnung — dem Original "
                                       "zuordnen."),
                        QStringLiteral("§ 14 UStG")});
    // An O category adds its hint whatever other categories the invoice has.
    if (kategorien.contains(QStringLiteral("O")))
        befunde.append({Sev::hinweis, QStringLiteral("O-AUSLAND"),
                        QStringLiteral("Leistung nicht im Inland steuerbar – aus diesem Beleg gibt "
                                       "es keinen deutschen Vorsteuerabzug. Eine etwaige "
                                       "Einfuhrumsatzsteuer läuft separat über den Zoll und ist "
                                       "nicht Teil dieser Prüfung."),
                        QStringLiteral("§ 3a UStG")});
    return befunde;
}

// The first fehler returns rot at once. Otherwise any hinweis gives amber, and an empty or all-ok
// list gives gruen.
Ampel ampelAus(const QList<Befund> &befunde) {
    bool hinweis = false;
    for (const Befund &b : befunde) {
        if (b.sev == Sev::fehler)
            return Ampel::rot;
        if (b.sev == Sev::hinweis)
            hinweis = true;
    }
    return hinweis ? Ampel::amber : Ampel::gruen;
}

} // namespace kontorello::domain
