// The result view's actions on the issued invoice: save, share and send the hybrid PDF.

#include "erstellen/erstellen_schritte.h"

#include "beleg/sicht_pdf.h"
#include "domain/rechnung/generator_cii.h"
#include "domain/rechnung/zugferd.h"
#include "plattform/teilen.h"
#include "plattform/tempdatei.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kontorello::ui {

using namespace kontorello::domain;
using namespace kontorello::ui::erstellen;

QByteArray ErstellenModell::zugferdPdf() const {
    // Empty when nothing was issued. Otherwise the page PDF is rebuilt with the current logo and
    // design on each call, with the CII XML embedded.
    if (!ausgestellt_)
        return {};
    return baueZugferd(beleg::baueSichtPdf(*ausgestellt_, logo(), design_),
                       erzeugeCii(*ausgestellt_));
}

void ErstellenModell::sichereZugferd() {
    // Without an invoice number there is nothing to offer for saving.
    if (!ausgestellt_ || !ausgestellt_->nummer)
        return;
    const QString nr = *ausgestellt_->nummer;
    emit speicherDialog(QStringLiteral("Rechnung %1 sichern").arg(nr),
                        QStringLiteral("%1.pdf").arg(nr),
                        QUrl::fromLocalFile(datenordner()).toString());
}

void ErstellenModell::sichereNach(const QString &pfadOderUrl) {
    if (!ausgestellt_ || pfadOderUrl.isEmpty())
        return;
    const QString pfad = mitPdfEndung(alsPfad(pfadOderUrl));
    versuche([&] {
        const QByteArray pdf = zugferdPdf();
        const QFileInfo info(pfad);
        // A file that already exists with exactly the same size is left as it is, and only the
        // notice is shown.
        if (!(info.exists() && info.size() == pdf.size())) {
            QSaveFile datei(pfad);
            if (!datei.open(QIODevice::WriteOnly) || datei.write(pdf) != pdf.size() ||
                !datei.commit())
                throw SpeicherFehler(QStringLiteral("%1 ließ sich nicht schreiben: %2")
                                         .arg(QDir::toNativeSeparators(pfad), datei.errorString()));
        }
        // One notice: a second would replace the confirmation at once.
        melde(beleg::mitLogoHinweis(
            QStringLiteral("%1 gesichert: %2")
                .arg(ausgestellt_->nummer.value_or(QString()), QDir::toNativeSeparators(pfad)),
            logo()));
    });
}

void ErstellenModell::teileZugferd() {
    if (!ausgestellt_ || !ausgestellt_->nummer)
        return;
    const QString nr = *ausgestellt_->nummer;
    versuche([&] {
        // The temporary file is named after the invoice number.
        const QString pfad =
            plattform::legeTemporaerAb(QStringLiteral("%1_zugferd.pdf").arg(nr), zugferdPdf());
        if (teilen_)
            teilen_->teileDatei(pfad, QStringLiteral("application/pdf"),
                                QStringLiteral("Rechnung %1 (ZUGFeRD)").arg(nr));
        // The logo notice is given after the sharing.
        if (beleg::logoUnlesbar(logo()))
            melde(beleg::logoFehltMeldung());
    });
}

QVariant ErstellenModell::rueckgelesen() const {
    return ergebnis_ ? QVariant::fromValue(*ergebnis_) : QVariant();
}

QVariantMap ErstellenModell::versandDaten() {
    if (!ausgestellt_ || beschaeftigt_)
        return {};
    const Rechnung &r = *ausgestellt_;
    // Falls back to "ENTWURF" when the invoice has no number.
    const QString nr = r.nummer.value_or(QStringLiteral("ENTWURF"));
    // Any failure becomes a notice and an empty map, the same result as when nothing was issued.
    try {
        const QString pfad =
            plattform::legeTemporaerAb(QStringLiteral("%1_zugferd.pdf").arg(nr), zugferdPdf());
        if (beleg::logoUnlesbar(logo()))
            melde(beleg::logoFehltMeldung());
        // The gross amount is in cents and both dates are in ISO form.
        return {{QStringLiteral("nummer"), nr},
                {QStringLiteral("brutto"), r.bruttoCent()},
                {QStringLiteral("datum"), r.datum.toString(Qt::ISODate)},
                {QStringLiteral("email"), r.kaeufer.email.value_or(QString())},
                {QStringLiteral("faelligAm"), r.faelligAm().toString(Qt::ISODate)},
                {QStringLiteral("waehrung"), r.waehrung},
                {QStringLiteral("pdf"), pfad}};
    } catch (const std::exception &e) {
        melde(fehlerText(e));
        return {};
    }
}

void ErstellenModell::versendet(const QDateTime &zeitpunkt) {
    if (!ausgestellt_ || !ausgestellt_->nummer)
        return;
    const QString nr = *ausgestellt_->nummer;
    // When storage or the archive can't be opened, the mark is skipped and the handover notice
    // still follows.
    if (speicher_) {
        if (auto a = speicher_->appAblage()) {
            try {
                // A failed mark returns before the handover notice.
                a.speicher->markiereGesendet(nr, zeitpunkt);
            } catch (const std::exception &e) {
                melde(QStringLiteral("Der Versand von %1 ließ sich nicht vermerken: %2")
                          .arg(nr, fehlerText(e)));
                return;
            }
        }
    }
    // The time of handover is shown as HH:mm.
    melde(QStringLiteral("%1 um %2 an den Server übergeben.")
              .arg(nr, zeitpunkt.toString(QStringLiteral("HH:mm"))));
}

} // namespace kontorello::ui
