#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kontorello::domain {

// The record a restore writes into the data folder before it swaps the old contents for the
// new ones, so that a restore killed between two renames can be undone (or finished) by the
// next program that opens the folder for writing.
struct Tauschjournal {
    QString beiseite;    // folder inside the data folder that takes the old contents, by name
    QString zwischen;    // absolute path of the folder holding the unpacked backup
    QStringList alt;     // top-level names of the data folder before the swap
    QStringList neu;     // top-level names the backup brings
    bool fertig = false; // every new name is in place; only the clean-up is left
};

// "…/.ruecksicherung.json" in the data folder.
QString tauschjournalPfad(const QString &datenordner);
// Written through a temporary file and synced: a crash leaves the old journal or the new one.
void schreibeTauschjournal(const QString &datenordner, const Tauschjournal &journal);
void entferneTauschjournal(const QString &datenordner);

// Deletes the old contents a complete swap left aside. What cannot be deleted is renamed to
// ".ruecksicherung-rest-…", which counts as neither data nor an open restore, and its path
// returned; empty when everything went.
QString loescheAlteDaten(const QString &datenordner, const QString &beiseite);

// True for the top-level names a restore keeps in the data folder while it works (the journal
// and its folders); they are never data and never part of a backup.
bool istRuecksicherungsrest(const QString &name);

// Brings the data folder back to a sound state after an interrupted restore, before anything
// else reads or writes it; the caller holds the folder's lock. A journal before the swap was
// complete rolls it back (the old data return, the unpacked copy goes); a complete swap is
// finished. An old-contents folder without a journal is moved back when nothing in the data
// folder stands in its way. Unpacked copies of killed restores, beside or inside the data
// folder, are removed. Returns one German sentence on what was done, empty when there was
// nothing to do. Throws SpeicherFehler, leaving the journal in place, when a step fails.
QString raeumeRuecksicherungAuf(const QString &datenordner);

// The German reason why the data folder must not be used yet (an interrupted restore is still
// unresolved); none when it is sound. Reads only, so it is safe without the lock.
std::optional<QString> unaufgeloesteRuecksicherung(const QString &datenordner);

} // namespace kontorello::domain
