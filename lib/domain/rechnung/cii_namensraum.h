#pragma once

// The UN/CEFACT namespace names of a CII invoice (D16B), which readers match exactly.
namespace kontorello::domain::cii {
inline constexpr const char *rsm = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
inline constexpr const char *ram =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
inline constexpr const char *udt = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
} // namespace kontorello::domain::cii
