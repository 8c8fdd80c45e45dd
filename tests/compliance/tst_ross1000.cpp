// The regional upload of a small month, compared byte for byte with the file a region takes.
#include "IstatRecords.h"
#include "compliance/Istat.h"
#include "compliance/Ross1000.h"
#include "structure/Struttura.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

using namespace IstatRecords;

// Builds small February registers in temporary folders and checks the regional XML, guest
// identifiers, guests not ready for the region, refused days and withdrawals of arrivals already
// sent.
class TestRoss1000 : public QObject {
    Q_OBJECT
private slots:
    void februaryFile();
    void sameIdentifiersWhenSentAgain();
    void guestsWithoutRequiredDataAndRefusedDays();
    void arrivalsTakenBackAfterACancellation();
};

namespace {

// Two rooms of 2 and 3 beds, closed from 10 to 12 February 2027.
Structure::Data hotel()
{
    Structure::Data s;
    s.codiceIstat = QStringLiteral("099123");
    s.rooms = {{QStringLiteral("101"), 2, {}}, {QStringLiteral("102"), 3, {}}};
    s.closures = {{QDate(2027, 2, 10), QDate(2027, 2, 12)}};
    return s;
}

// Rossi stays from the 1st to the 3rd; the two Müller guests arrive on the 27th and leave in
// March, so February holds only their arrival.
Istat::Month february(TempProgramFolder &dir)
{
    const QString it = QStringLiteral("100000100"), de = QStringLiteral("100000216");
    QList<Booking> list = {
        {"01/02/2027", "03/02/2027", "101", "Rossi", "Mario", false, it, "412058091", "RM"},
        {"27/02/2027", "02/03/2027", "102", "Müller", "Hans", false, de, "", "", "17"},
        {"27/02/2027", "02/03/2027", "102", "Müller", "Eva", false, de, "", "", "19"},
    };
    QByteArray reg, ext;
    for (const Booking &b : list) {
        reg += record(b);
        ext += extra(b);
    }
    // The member follows its head, card 2.
    TVisitaExtra member;
    // Companion records have a fixed size, so card n starts at (n-1) times that size; the third
    // record is patched in place, and replacing the same length keeps every other record where it
    // was.
    std::memcpy(member.bytes.data(), ext.constData() + 2 * TVisitaExtra::Size, TVisitaExtra::Size);
    member.set(VisitaExtraField::PosCapo, QStringLiteral("2"));
    ext.replace(2 * TVisitaExtra::Size, TVisitaExtra::Size, QByteArray(member.bytes.data(), TVisitaExtra::Size));
    dir.write(QStringLiteral("Registro.pro"), reg);
    dir.write(QStringLiteral("Registro_Extra.pro"), ext);
    return Istat::read(dir.file(QStringLiteral("Registro.pro")), dir.file(QStringLiteral("Registro_Extra.pro")), 2027,
                       2);
}

QByteArray expectedFile()
{
    QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/ross1000_202702.xml"));
    // An unreadable expected file gives an empty array, so the comparison below fails instead of
    // passing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestRoss1000::februaryFile()
{
    TempProgramFolder dir;
    const QByteArray xml = RegionalUpload::write(RegionalUpload::ross1000(), february(dir), hotel());
    // With this variable set, the current output is written as the new expected file, and the
    // comparison then passes by construction.
    if (qEnvironmentVariableIsSet("LUNARESCA_WRITE_EXPECTED")) {
        QFile f(QStringLiteral(LUNARESCA_TEST_DATA "/ross1000_202702.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size());
    }
    QCOMPARE(xml, expectedFile());
    QCOMPARE(RegionalUpload::fileName(2027, 2), QStringLiteral("ISTAT_202702.xml"));
}

void TestRoss1000::sameIdentifiersWhenSentAgain()
{
    // More bookings appended after the first sending leave the earlier guests' identifiers alone.
    TempProgramFolder dir;
    const QByteArray first = RegionalUpload::write(RegionalUpload::ross1000(), february(dir), hotel());
    const Booking neri{"15/02/2027", "16/02/2027", "101", "Neri", "Sara", false, "100000100", "403015146", "MI"};
    dir.write(QStringLiteral("Registro.pro"), dir.read(QStringLiteral("Registro.pro")) + record(neri));
    dir.write(QStringLiteral("Registro_Extra.pro"), dir.read(QStringLiteral("Registro_Extra.pro")) + extra(neri));
    const QByteArray again = RegionalUpload::write(
        RegionalUpload::ross1000(),
        Istat::read(dir.file(QStringLiteral("Registro.pro")), dir.file(QStringLiteral("Registro_Extra.pro")), 2027, 2),
        hotel());
    for (const char *id : {"<idswh>1</idswh>", "<idswh>2</idswh>", "<idswh>3</idswh>"})
        QCOMPARE(again.count(id), first.count(id));
    // Neri both arrives and leaves in February, so identifier 4 appears twice.
    QCOMPARE(again.count("<idswh>4</idswh>"), 2); // arrival and departure
}

void TestRoss1000::guestsWithoutRequiredDataAndRefusedDays()
{
    TempProgramFolder dir;
    const QString it = QStringLiteral("100000100");
    QList<Booking> list = {
        {"01/02/2027", "03/02/2027", "101", "Rossi", "Mario", false, it, "412058091", "RM"},
        // Resident by province only.
        {"01/02/2027", "03/02/2027", "102", "Bianchi", "Ugo", false, it, "", "MI"},
        // No sex, no birth date, no citizenship.
        {"11/02/2027", "12/02/2027", "101", "Verdi", "Ada", false, it, "412058091", "RM"},
    };
    QByteArray reg, ext;
    for (const Booking &b : list) {
        reg += record(b);
        ext += extra(b);
    }
    TVisita verdi;
    // Register records also have a fixed size; Verdi is card 3 and has three of its fields
    // cleared.
    std::memcpy(verdi.bytes.data(), reg.constData() + 2 * TVisita::Size, TVisita::Size);
    verdi.set(VisitaField::CodSesso, QString());
    verdi.set(VisitaField::DataNasc, QString());
    verdi.set(VisitaField::CodCittadinanza, QString());
    reg.replace(2 * TVisita::Size, TVisita::Size, QByteArray(verdi.bytes.data(), TVisita::Size));
    // The survey's kind of tourism and means of transport of Rossi's stay.
    TVisitaExtra rossi;
    std::memcpy(rossi.bytes.data(), ext.constData(), TVisitaExtra::Size);
    // These companion codes appear in the XML as the region's words, checked below.
    rossi.set(VisitaExtraField::TipoTurismo, QStringLiteral("02"));
    rossi.set(VisitaExtraField::MezzoTrasporto, QStringLiteral("06"));
    ext.replace(0, TVisitaExtra::Size, QByteArray(rossi.bytes.data(), TVisitaExtra::Size));
    dir.write(QStringLiteral("Registro.pro"), reg);
    dir.write(QStringLiteral("Registro_Extra.pro"), ext);
    const Istat::Month m =
        Istat::read(dir.file(QStringLiteral("Registro.pro")), dir.file(QStringLiteral("Registro_Extra.pro")), 2027, 2);

    // Guests missing data the region requires are listed by card, with their reasons joined by ";
    // ".
    const QList<Istat::Named> missing = RegionalUpload::notReady(m);
    QCOMPARE(missing.size(), 2);
    QCOMPARE(missing[0].position, 2);
    QCOMPARE(missing[0].reason, QStringLiteral("comune di residenza mancante"));
    QCOMPARE(missing[1].position, 3);
    QCOMPARE(missing[1].reason, QStringLiteral("manca il sesso; manca la data di nascita; manca la cittadinanza"));
    // Counted by ISTAT all the same, and told.
    QCOMPARE(m.withoutResidence.size(), 1);
    QCOMPARE(m.withoutResidence[0].residenceLine(),
             QStringLiteral("Residenza incompleta: Bianchi Ugo, camera 102 (scheda 2): comune di residenza mancante"));

    // Left out of the file altogether; the region's values never empty.
    const QByteArray xml = RegionalUpload::write(RegionalUpload::ross1000(), m, hotel());
    // Rossi appears twice, for arrival and departure; cards 2 and 3 are left out of the file.
    QCOMPARE(xml.count("<idswh>1</idswh>"), 2);
    QCOMPARE(xml.count("<idswh>2</idswh>"), 0);
    QCOMPARE(xml.count("<idswh>3</idswh>"), 0);
    QVERIFY(xml.contains("<tipoturismo>Balneare</tipoturismo>\n        <mezzotrasporto>Treno</mezzotrasporto>"));

    // Two rooms available, closed from the 10th to the 12th: a guest in the house on a closed day.
    QCOMPARE(RegionalUpload::refusedDays(Istat::days(m, hotel())),
             QStringList{QStringLiteral("11/02/2027: struttura chiusa con 1 ospiti presenti")});
    Structure::Data oneRoom = hotel();
    oneRoom.rooms.removeLast();
    oneRoom.closures.clear();
    // With one room and no closures, Rossi and Bianchi fill two rooms on the 1st and 2nd, so both
    // days are refused; Verdi alone on the 11th fits.
    QCOMPARE(RegionalUpload::refusedDays(Istat::days(m, oneRoom)),
             (QStringList{QStringLiteral("01/02/2027: 2 camere occupate su 1 disponibili"),
                          QStringLiteral("02/02/2027: 2 camere occupate su 1 disponibili")}));
}

void TestRoss1000::arrivalsTakenBackAfterACancellation()
{
    TempProgramFolder dir;
    const QString registro = dir.file(QStringLiteral("Registro.pro")),
                  extraPath = dir.file(QStringLiteral("Registro_Extra.pro"));
    // The sent record is written as Istat_Inviati.ini in the program folder, where it is read back
    // below.
    const QString sent = RegionalUpload::sentPath();
    const Istat::Month first = february(dir);
    // Nothing has been sent yet, so nothing can be withdrawn.
    QVERIFY(RegionalUpload::withdrawals(sent, registro, extraPath).isEmpty());
    QVERIFY(RegionalUpload::recordSent(sent, first, {}));
    // One section per month, with one key per card holding the arrival date as yyyymmdd and the
    // card's value.
    QCOMPARE(dir.read(QStringLiteral("Istat_Inviati.ini")),
             QByteArray("[202702]\r\n1=20270201;16\r\n2=20270227;17\r\n3=20270227;19\r\n"));

    // Rossi's booking cancelled, Müller's head moved to March: both arrivals are taken back once.
    QByteArray reg = dir.read(QStringLiteral("Registro.pro"));
    TVisita rossi, head;
    // Card 1 is at offset 0 and card 2 at one record size.
    std::memcpy(rossi.bytes.data(), reg.constData(), TVisita::Size);
    std::memcpy(head.bytes.data(), reg.constData() + TVisita::Size, TVisita::Size);
    rossi.setDisdetta(true);
    // Moving the head's arrival to March takes card 2 out of February, while card 3 keeps its
    // February arrival.
    head.set(VisitaField::DataEnt, QStringLiteral("01/03/2027"));
    reg.replace(0, TVisita::Size, QByteArray(rossi.bytes.data(), TVisita::Size));
    reg.replace(TVisita::Size, TVisita::Size, QByteArray(head.bytes.data(), TVisita::Size));
    dir.write(QStringLiteral("Registro.pro"), reg);
    const QList<RegionalUpload::Withdrawal> gone = RegionalUpload::withdrawals(sent, registro, extraPath);
    // Each withdrawal carries the card, the value and the arrival date that were recorded as sent.
    QCOMPARE(gone, (QList<RegionalUpload::Withdrawal>{{1, QStringLiteral("16"), QDate(2027, 2, 1)},
                                                      {2, QStringLiteral("17"), QDate(2027, 2, 27)}}));
    const Istat::Month again = Istat::read(registro, extraPath, 2027, 2);
    const QByteArray xml = RegionalUpload::write(RegionalUpload::ross1000(), again, hotel(), gone);
    // The withdrawals are written inside one rettifiche block, one eliminazione for each.
    QVERIFY(xml.contains("    <rettifiche>\n      <eliminazione>\n        <idswh>1</idswh>\n"
                         "        <tipoalloggiato>16</tipoalloggiato>\n        <arrivo>20270201</arrivo>\n"
                         "      </eliminazione>\n"));
    QCOMPARE(xml.count("<rettifiche>"), 1);
    QVERIFY(RegionalUpload::recordSent(sent, again, gone));
    // Recording the sending with its withdrawals removes their keys, so only card 3 stays and the
    // next call finds nothing, which makes each arrival withdrawn once.
    QCOMPARE(dir.read(QStringLiteral("Istat_Inviati.ini")), QByteArray("[202702]\r\n3=20270227;19\r\n"));
    QVERIFY(RegionalUpload::withdrawals(sent, registro, extraPath).isEmpty());
}

QTEST_GUILESS_MAIN(TestRoss1000)
#include "tst_ross1000.moc"
