#pragma once
// What the tests of the portal's web service share: the stand-in service, a program folder with
// the day's register (tst_schedine_records.h) and a structure that sends to the stand-in.
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "support/FakeAlloggiati.h"
#include "support/TestSupport.h"
#include "tst_schedine_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTest>

namespace TestAlloggiati {

using namespace TestSchedine;

// 10/08/2024 10:30, the day of dayRegister().
inline const QDateTime kNow(QDate(2024, 8, 10), QTime(10, 30));

// `waitSeconds` short only where the stand-in stays silent on purpose: an answer it gives is
// never raced against a deadline.
inline QByteArray structureIni(const FakeAlloggiati &fake, int waitSeconds = 60)
{
    return "[Struttura]\r\nDenominazione=Albergo Luna\r\nTipoAccount=struttura\r\nUtenteAlloggiati="
           + fake.user.toUtf8() + "\r\nWsKeyAlloggiati=" + fake.wsKey.toUtf8() + "\r\nServizioAlloggiati="
           + fake.address().toUtf8() + "\r\nAttesaAlloggiati=" + QByteArray::number(waitSeconds) + "\r\n";
}

// The companion record of booking `position` (1-based) as the file holds it.
inline TVisitaExtra extraAt(const QString &folderFile, qint64 position)
{
    TVisitaExtra e;
    QFile f(folderFile);
    if (f.open(QIODevice::ReadOnly) && f.seek((position - 1) * TVisitaExtra::Size)) {
        const QByteArray b = f.read(TVisitaExtra::Size);
        std::copy(b.begin(), b.end(), e.bytes.begin());
    }
    return e;
}

// The lines of dayRegister() the stand-in refuses: Verdi Paolo's (position 4, a group member).
inline const QByteArray kRefusedNeedle = "Verdi";
inline const QString kRefusedDetail = QStringLiteral("Data di Nascita Errata");

inline QByteArray pdf(const QString &what) { return "%PDF-1.4\n% ricevuta di prova " + what.toUtf8() + "\n%%EOF\n"; }

} // namespace TestAlloggiati
