#pragma once

#include "domain/eingang/pruefregeln.h"
#include "domain/eingang/xml_dokument.h"

#include <QString>
#include <optional>

namespace kontorello::domain {

// The official XML schemas an invoice is checked against: UBL 2.1 Invoice and CreditNote, and
// the Cross Industry Invoice D16B. They travel inside the program as resources.
enum class Schemaart { ublRechnung, ublGutschrift, cii };

// The schema for the document's root element by its local name; none for any other root.
std::optional<Schemaart> schemaartFuer(const XmlDokument &dokument);

// Compiles the schema of that kind once per process, only when asked; later and concurrent
// callers wait for the first compile and then share its result. The two UBL kinds share one
// compile. False when the schema could not be compiled (a damaged build); the check then
// reports nothing rather than a fault of the invoice.
bool schemaBereit(Schemaart art);

// Starts compiling the UBL and the CII schema on a worker thread and returns at once, so that
// the first check of a window does not wait for them.
void schemataImHintergrundVorbereiten();

// The schema check: one `fehler` finding (code "SCHEMA") naming the first violations with their
// element and line in plain words, or none when the document fits its schema. Documents whose
// root is none of the three are not checked here. Thread-safe.
std::optional<Befund> schemaPruefung(const XmlDokument &dokument);

// How many violations the finding names before it only counts the rest.
inline constexpr int schemaGenannteVerstoesse = 3;

} // namespace kontorello::domain
