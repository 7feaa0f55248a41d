#pragma once

#include <QByteArray>
#include <QString>

namespace kontorello::plattform {

// Writes `bytes` as `name` into a fresh folder below the system's temporary folder and returns
// the path. The folder stays after return: the share dialog or the mail program reads the file
// later. Throws SpeicherFehler with a German message when nothing can be written.
QString legeTemporaerAb(const QString &name, const QByteArray &bytes,
                        const QString &vorsatz = QStringLiteral("kontorello_"));

} // namespace kontorello::plattform
