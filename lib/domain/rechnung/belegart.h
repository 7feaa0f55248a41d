#pragma once

#include <QString>
#include <optional>

namespace kontorello::domain {

// The document type (BT-3, UNTDID 1001) of an invoice this program writes or reads.
enum class Belegart {
    rechnung = 380,      // commercial invoice
    gutschrift = 381,    // credit note
    korrektur = 384,     // corrected invoice: the cancellation of an issued one
    anzahlung = 386,     // prepayment invoice
    selbstfaktura = 389, // self-billed invoice
};

// The three-digit code as it stands in the XML: Belegart::korrektur -> "384".
inline QString code(Belegart art) {
    return QString::number(static_cast<int>(art));
}

// The type of a code; none for a code this program does not know.
inline std::optional<Belegart> ausCode(const QString &code) {
    for (Belegart art : {Belegart::rechnung, Belegart::gutschrift, Belegart::korrektur,
                         Belegart::anzahlung, Belegart::selbstfaktura}) {
        if (code == QString::number(static_cast<int>(art)))
            return art;
    }
    return std::nullopt;
}

} // namespace kontorello::domain
