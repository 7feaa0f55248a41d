#pragma once

#include "domain/ausgang/ablage.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>

namespace kontorello::domain {

// The archive index read straight from its text. The index of a busy archive holds thousands of
// records, and building a JSON tree of them cost more than all else an open does; this reader
// turns the records into AbgelegteRechnung directly and leaves every blueprint as raw text.
struct GelesenerIndex {
    Json rest;                           // the index object without its list of records
    QList<AbgelegteRechnung> rechnungen; // in the order of the list
    // Each record's JSON as it stands in the text, a view that shares the text's bytes.
    QList<QByteArray> texte;
};

// Only the shape the archive writes is taken: flat records of texts, integers and null plus the
// blueprint object. Anything else — invalid JSON, an unknown or repeated key, a value of the
// wrong type, a missing field — answers nothing, and the caller reads the index the general way,
// which also names what is wrong.
std::optional<GelesenerIndex> liesIndexText(const std::shared_ptr<const QByteArray> &text);

} // namespace kontorello::domain
