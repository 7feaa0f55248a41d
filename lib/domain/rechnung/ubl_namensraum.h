#pragma once

// The common prefix of the UBL 2.1 namespace names. The URN is fixed by the OASIS standard
// (its own wording, not ours): every UBL document must carry it exactly so, and readers match it
// exactly, so it is written once here and joined with the document or component name.
#define KONTORELLO_UBL_XSD "urn:oasis:names:specification:ubl:schema:xsd:"

namespace kontorello::domain::ubl {
inline constexpr const char *invoice = KONTORELLO_UBL_XSD "Invoice-2";
inline constexpr const char *creditNote = KONTORELLO_UBL_XSD "CreditNote-2";
inline constexpr const char *cac = KONTORELLO_UBL_XSD "CommonAggregateComponents-2";
inline constexpr const char *cbc = KONTORELLO_UBL_XSD "CommonBasicComponents-2";
} // namespace kontorello::domain::ubl
