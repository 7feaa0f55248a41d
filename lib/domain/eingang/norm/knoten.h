#pragma once

#include "domain/eingang/norm/modell.h"

#include <QList>

struct _xmlNode;

namespace kontorello::domain::norm::knoten {

// Term access for the syntax readers: only direct children, so each term is read at the place
// its binding names.
inline constexpr const char *CAC =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
inline constexpr const char *CBC =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
inline constexpr const char *RSM = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";
inline constexpr const char *RAM =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
inline constexpr const char *UDT = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";

const _xmlNode *kind(const _xmlNode *n, const char *ns, const char *name);
QList<const _xmlNode *> kinder(const _xmlNode *n, const char *ns, const char *name);
// The element's whole text as written; none for no element.
Term text(const _xmlNode *n);
// An attribute of the element; none when element or attribute is missing.
Term attribut(const _xmlNode *n, const char *name);
// Local name and namespace of an element.
bool ist(const _xmlNode *n, const char *ns, const char *name);

} // namespace kontorello::domain::norm::knoten
