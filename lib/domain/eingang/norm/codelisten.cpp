/*
 * Two membership checks for the invoice rules: a two-letter VAT prefix passes when it is "EL" or
 * appears in code list UBL_BR_CL_14_0, and an attachment MIME type passes only when it equals one
 * of six fixed strings exactly, case included.
 */
#include "domain/eingang/norm/codelisten.h"

namespace kontorello::domain::norm {

bool istUstPraefix(const QString &praefix) {
    return praefix == QLatin1String("EL") || imCodeliste(Codeliste::UBL_BR_CL_14_0, praefix);
}

bool istErlaubterMimeTyp(const QString &mime) {
    static const char *const erlaubt[] = {
        "application/pdf",
        "image/png",
        "image/jpeg",
        "text/csv",
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        "application/vnd.oasis.opendocument.spreadsheet"};
    for (const char *e : erlaubt)
        if (mime == QLatin1String(e))
            return true;
    return false;
}

} // namespace kontorello::domain::norm
