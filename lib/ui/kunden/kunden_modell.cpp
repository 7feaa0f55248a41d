/*
 * Turns the customer store into the rows, search matches and import-preview texts of the customers
 * page. auffrischen fetches the shared store and its load error from the app, then baueListe
 * filters the store's customers by the lower-cased search and hands the rows to liste_; setzeSuche
 * and kundeSpeichern rebuild the same way. Importing takes two steps: importLesen or
 * importLesenAus parses the bytes into gelesen_ and fills the preview strings, then uebernehmen
 * passes gelesen_ to the store, clears it and refreshes. The kundentexte functions only build
 * texts and read no model state.
 */
#include "kunden/kunden_modell.h"

#include <QFile>
#include <QSet>

namespace kontorello::ui {

using namespace kontorello::domain;

namespace kundentexte {

// Joining with newlines means a query without a newline cannot match across the border of two
// fields; absent optional fields add empty lines.
QString suchtext(const Kunde &k) {
    return QStringList{k.kundennummer,
                       k.name,
                       k.strasse,
                       k.plz,
                       k.ort,
                       k.land,
                       k.ustId.value_or(QString()),
                       k.email.value_or(QString()),
                       k.kuerzel.value_or(QString())}
        .join(QLatin1Char('\n'))
        .toLower();
}

QString detail(const Kunde &k) {
    QStringList teile;
    // Trimming drops the space when postcode or town is empty: plz "" and ort "Berlin" give
    // "Berlin", and both empty give "", which is skipped.
    const QString ort = (k.plz + QLatin1Char(' ') + k.ort).trimmed();
    if (!ort.isEmpty())
        teile << ort;
    // The country is shown only when set and not "DE", so "AT" appears but "DE" does not.
    if (!k.land.isEmpty() && k.land != QLatin1String("DE"))
        teile << k.land;
    // An ustId that is present but empty is skipped like a missing one.
    if (k.ustId && !k.ustId->isEmpty())
        teile << *k.ustId;
    return teile.join(QStringLiteral(" · "));
}

QStringList erkannt(const Importbefund &b) {
    // Maps the import's field keys to German labels; an unknown key is shown as the key itself,
    // through the default of value.
    static const QMap<QString, QString> namen{
        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("strasse"), QStringLiteral("Straße")},
        {QStringLiteral("plz"), QStringLiteral("PLZ")},
        {QStringLiteral("ort"), QStringLiteral("Ort")},
        {QStringLiteral("land"), QStringLiteral("Land")},
        {QStringLiteral("ustId"), QStringLiteral("USt-IdNr.")},
        {QStringLiteral("email"), QStringLiteral("E-Mail")},
        {QStringLiteral("fremdnummer"), QStringLiteral("alte Kundennummer")}};
    QStringList zeilen;
    for (const auto &[feld, kopf] : b.erkannt)
        zeilen << QStringLiteral("%1 ← „%2“").arg(namen.value(feld, feld), kopf);
    return zeilen;
}

QStringList ersteZeilen(const Importbefund &b) {
    QStringList zeilen;
    // The bound is min(5, count), so three customers give three lines and twelve give five.
    for (qsizetype i = 0; i < std::min<qsizetype>(5, b.kunden.size()); ++i) {
        const Kunde &k = b.kunden.at(i);
        QString z = QStringLiteral("• ") + k.name;
        // The town part is added only when ort is non-empty, so a postcode alone is never shown.
        if (!k.ort.isEmpty())
            z += QStringLiteral(", ") + (k.plz + QLatin1Char(' ') + k.ort).trimmed();
        zeilen << z;
    }
    return zeilen;
}

QStringList duplikate(const Importbefund &b, const Kundenstamm &stamm) {
    QStringList zeilen;
    QSet<QString> gesehen;
    for (const Kunde &k : b.kunden) {
        const QString norm = normalisiereName(k.name);
        // A hit in the store is checked first and wins, so such a row is reported as already in
        // the store even if it also repeats in the file.
        if (const auto da = stamm.duplikatVerdacht(k.name))
            zeilen
                << QStringLiteral("%1 — steht schon als %2 im Stamm").arg(k.name, da->kundennummer);
        else if (!norm.isEmpty() && gesehen.contains(norm))
            zeilen << QStringLiteral("%1 — steht mehrfach in der Datei").arg(k.name);
        // The name is recorded after the check, so only later rows count as file duplicates: rows
        // A, B, A give one line, for the third row. Names that normalise to empty are never
        // compared.
        if (!norm.isEmpty())
            gesehen.insert(norm);
    }
    return zeilen;
}

} // namespace kundentexte

namespace {
// Cuts a list to `hoechstens` lines and counts the rest: six lines with hoechstens 4 give four
// lines plus "… und 2 weitere"; an empty list gives an empty string.
QString kasten(const QStringList &zeilen, int hoechstens) {
    QStringList teil = zeilen.mid(0, hoechstens);
    if (zeilen.size() > hoechstens)
        teil << QStringLiteral("… und %1 weitere").arg(zeilen.size() - hoechstens);
    return teil.join(QLatin1Char('\n'));
}
} // namespace

KundenModell::KundenModell(QObject *parent)
    : SeitenModell(parent), liste_({"nummer", "name", "detail", "kuerzel"}) {}

void KundenModell::auffrischen() {
    // Without an app nothing is read, and the list, error and counter stay as they were.
    if (!app())
        return;
    // The store may come back null; geladen is then false and the list is empty, with the load
    // error kept in ladefehler_.
    const auto g = app()->speicher().appKundenstamm();
    stamm_ = g.speicher;
    ladefehler_ = g.fehler;
    baueListe();
    // The counter grows on every refresh with an app, even when the rows come out identical.
    ++neuladungen_;
    emit listeChanged();
}

void KundenModell::baueListe() {
    QList<QVariantMap> zeilen;
    // The search is trimmed and lower-cased once to match the lower-cased suchtext; a blank search
    // keeps every customer.
    const QString q = suche_.trimmed().toLower();
    if (stamm_) {
        zeilen.reserve(stamm_->kunden().size());
        for (const Kunde &k : stamm_->kunden()) {
            // Plain substring match, so "berl" finds a customer in Berlin.
            if (!q.isEmpty() && !kundentexte::suchtext(k).contains(q))
                continue;
            zeilen.append(QVariantMap{{QStringLiteral("nummer"), k.kundennummer},
                                      {QStringLiteral("name"), k.name},
                                      {QStringLiteral("detail"), kundentexte::detail(k)},
                                      {QStringLiteral("kuerzel"), k.kuerzel.value_or(QString())}});
        }
    }
    // Rows are replaced as a whole; baueListe emits nothing itself, so auffrischen and
    // kundeSpeichern emit listeChanged and setzeSuche only sucheChanged.
    liste_.setzeZeilen(zeilen);
}

void KundenModell::setzeSuche(const QString &s) {
    // An unchanged search neither rebuilds the list nor notifies.
    if (s == suche_)
        return;
    suche_ = s;
    baueListe();
    emit sucheChanged();
}

QVariantMap KundenModell::kundeLaden(int zeile, const QString &nummer) {
    // The row index refers to the possibly filtered list, so the number shown in that row is
    // compared with the expected one to catch a list that changed between tap and load.
    const QVariantMap z = liste_.zeile(zeile);
    if (!stamm_ || nummer.isEmpty() || z.value(QStringLiteral("nummer")).toString() != nummer) {
        melde(QStringLiteral("In dieser Zeile steht inzwischen nicht mehr %1 — die Liste hat sich "
                             "geändert. Bitte wähle noch einmal.")
                  .arg(nummer),
              8);
        return {};
    }
    // The customer is searched by number in the store; if no customer has it, the result is an
    // empty map without a notice.
    for (const Kunde &k : stamm_->kunden()) {
        if (k.kundennummer != nummer)
            continue;
        return QVariantMap{
            {QStringLiteral("titel"), QStringLiteral("Kunde %1 bearbeiten").arg(k.kundennummer)},
            {QStringLiteral("kundennummer"), k.kundennummer},
            {QStringLiteral("name"), k.name},
            {QStringLiteral("strasse"), k.strasse},
            {QStringLiteral("plz"), k.plz},
            {QStringLiteral("ort"), k.ort},
            {QStringLiteral("land"), k.land},
            {QStringLiteral("ustId"), k.ustId.value_or(QString())},
            {QStringLiteral("email"), k.email.value_or(QString())},
            {QStringLiteral("kuerzel"), k.kuerzel.value_or(QString())}};
    }
    return {};
}

QString KundenModell::kundeSpeichern(const QString &nummer, const QVariantMap &felder) {
    if (!stamm_)
        return QStringLiteral("Der Kundenstamm ist nicht geöffnet.");
    // Missing keys become empty strings.
    const auto text = [&](const char *feld) {
        return felder.value(QLatin1String(feld)).toString();
    };
    Kunde k;
    k.kundennummer = nummer;
    k.name = text("name");
    k.strasse = text("strasse");
    k.plz = text("plz");
    k.ort = text("ort");
    k.land = text("land");
    // The optional fields are always set, even when the text is empty: they then hold an empty
    // string rather than nothing.
    k.ustId = text("ustId");
    k.email = text("email");
    k.kuerzel = text("kuerzel");
    QString fehler;
    // A domain error gives its own message and any other std::exception its what() text; the
    // reason is returned to QML, not thrown.
    try {
        const Kunde gespeichert = stamm_->aendern(k);
        melde(QStringLiteral("%1 gespeichert.").arg(gespeichert.name));
    } catch (const Fehler &e) {
        fehler = e.meldung();
    } catch (const std::exception &e) {
        fehler = QString::fromUtf8(e.what());
    }
    // The list is rebuilt and notified after a refusal as well.
    baueListe();
    emit listeChanged();
    return fehler;
}

void KundenModell::importLesen(const QUrl &datei) {
    if (datei.isEmpty())
        return;
    // A local URL is opened by its file path, any other by its string form.
    QFile f(datei.isLocalFile() ? datei.toLocalFile() : datei.toString());
    if (!f.open(QIODevice::ReadOnly)) {
        melde(QStringLiteral("Die Datei war nicht lesbar."), 8);
        return;
    }
    // The size is checked after opening but before readAll, so an oversized file is never read
    // into memory.
    if (f.size() > MAX_IMPORT_BYTES) {
        melde(QStringLiteral("Die Datei ist zu groß für eine Kundenliste."), 8);
        return;
    }
    importLesenAus(f.readAll());
}

void KundenModell::importLesenAus(const QByteArray &bytes) {
    // With empty bytes or no open store the call ends silently, without any message.
    if (bytes.isEmpty() || !stamm_)
        return;
    const Importbefund b = liesKunden(bytes);
    if (!b.gueltig()) {
        melde(b.fehler.value_or(QStringLiteral("Die Datei war nicht lesbar.")), 8);
        return;
    }
    // gelesen_ keeps the parsed customers for uebernehmen; a later read replaces them.
    gelesen_ = b.kunden;
    const auto n = b.kunden.size();
    vorschauTitel_ = QStringLiteral("%1 Kunden gefunden").arg(n);
    vorschauErkannt_ = kundentexte::erkannt(b);
    vorschauZeilen_ = kundentexte::ersteZeilen(b);
    // Matches the five lines of ersteZeilen: twelve customers give "… und 7 weitere", five or
    // fewer give an empty string.
    vorschauWeitere_ = n > 5 ? QStringLiteral("… und %1 weitere").arg(n - 5) : QString();
    vorschauNichtZugeordnet_ =
        b.nichtZugeordnet.isEmpty()
            ? QString()
            : QStringLiteral("Nicht zugeordnet und daher nicht übernommen: %1.")
                  .arg(b.nichtZugeordnet.join(QStringLiteral(", ")));
    vorschauProbleme_ = kasten(b.probleme, 4);
    // Duplicates are judged against the store as it is at preview time.
    vorschauDuplikate_ = kasten(kundentexte::duplikate(b, *stamm_), 4);
    emit vorschauChanged();
    // vorschauChanged is emitted first, so handlers of vorschauBereit already read the new texts.
    emit vorschauBereit();
}

void KundenModell::uebernehmen() {
    if (!stamm_ || gelesen_.isEmpty())
        return;
    Uebernahme u;
    // The success notice appears only when versuche returns true.
    if (versuche([&] { u = stamm_->uebernehmen(gelesen_); },
                 QStringLiteral("Die Kunden ließen sich nicht übernehmen")))
        melde(u.meldung(), 6);
    // The read customers are dropped whatever the outcome, so a second call does nothing until a
    // new file is read; auffrischen then reloads the store and the list.
    gelesen_.clear();
    auffrischen();
}

QUrl KundenModell::startOrdner() const {
    if (!app())
        return {};
    const auto d = app()->ordner().dialogStartOrdnerDokumente();
    // Gives an empty URL when there is no app or no start folder.
    return d ? QUrl::fromLocalFile(*d) : QUrl();
}

} // namespace kontorello::ui
