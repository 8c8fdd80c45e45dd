// The guest's identity checked at the desk: chosen on the booking card, kept in the companion's
// bytes, and warned about on the police screen, which asks before a file or a sending includes a
// guest whose identity was not checked.
#include "bookings/Registro.h"
#include "compliance/IdentityCheck.h"
#include "compliance/SchedineScreen.h"
#include "compliance/tst_schedine_records.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace TestSchedine;

class TestIdentity : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void cardKeepsHowWhoAndWhen();
    void wayWithoutOperatorIsRefused();
    void notVerifiedClearsAndDuplicateStartsUnchecked();
    void policeScreenMarksAndAsksBeforeTheFile_data();
    void policeScreenMarksAndAsksBeforeTheFile();
    void policeScreenAsksBeforeSending();

private:
    TempProgramFolder *m_dir = nullptr;
    MessageRecorder *m_msgs = nullptr;
    TfrmRegistro *m_card = nullptr;
};

namespace {

QByteArray companion(const QString &way, const QString &who, const QString &when)
{
    TVisitaExtra e;
    e.set(VisitaExtraField::IdentitaModo, way);
    e.set(VisitaExtraField::IdentitaOperatore, who);
    e.set(VisitaExtraField::IdentitaQuando, when);
    return QByteArray(e.bytes.data(), TVisitaExtra::Size);
}

// Chooses an entry of the list as the operator does, by its text.
void choose(QComboBox *c, const QString &text)
{
    const int at = c->findText(text);
    QVERIFY(at >= 0);
    c->setCurrentIndex(at);
    emit c->activated(at);
}

} // namespace

void TestIdentity::initTestCase()
{
    Q_INIT_RESOURCE(assets);
    Clock::setFixed(QDateTime(QDate(2024, 8, 10), QTime(9, 41)));
    m_dir = new TempProgramFolder;
    m_msgs = new MessageRecorder;
    m_card = new TfrmRegistro;
    m_card->show();
    // Offscreen, the focus follows only in the active window.
    QApplication::setActiveWindow(m_card);
}

void TestIdentity::cleanupTestCase()
{
    delete m_card;
    delete m_msgs;
    delete m_dir;
    Clock::reset();
}

void TestIdentity::init()
{
    m_msgs->clear();
    m_msgs->answers.clear();
    for (const QString &name : {QStringLiteral("Registro.pro"), QStringLiteral("Registro_Extra.pro"),
                                QStringLiteral("Alloggiati_20240810.txt")})
        QFile::remove(m_dir->file(name));
}

void TestIdentity::cardKeepsHowWhoAndWhen()
{
    m_dir->write(QStringLiteral("Registro.pro"), single(QStringLiteral("Rossi"), QStringLiteral("Mario")));
    QVERIFY(m_card->ShowBookingAt(1));
    QCOMPARE(m_card->cmbIdentita->currentText(), QStringLiteral("non verificata"));
    QCOMPARE(m_card->cmbIdentita->objectName(), QStringLiteral("cmbIdentita"));
    choose(m_card->cmbIdentita, QStringLiteral("videochiamata contestuale all'ingresso"));
    // The time is now, filled in; who checked is typed.
    QCOMPARE(m_card->lblIdentitaQuando->text(), QStringLiteral("il 10/08/2024 09:41"));
    QCOMPARE(QApplication::focusWidget(), m_card->txtIdentitaOperatore);
    TestKeys::type(m_card->txtIdentitaOperatore, QStringLiteral("Niccolò Ferri"));
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(),
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));

    // The companion's named bytes: length byte then text, the unused bytes zero.
    const QByteArray extra = m_dir->read(QStringLiteral("Registro_Extra.pro"));
    QCOMPARE(extra.size(), TVisitaExtra::Size);
    QCOMPARE(extra.mid(180, 2), QByteArray("\x01V", 2));
    QByteArray who(21, '\0');
    who[0] = 13;
    who.replace(1, 13, "Niccol\xf2 Ferri");
    QCOMPARE(extra.mid(182, 21), who);
    QCOMPARE(extra.mid(203, 13), QByteArray("\x0c") + "202408100941");
    // Everything else of the record stays zero.
    QByteArray rest = extra;
    rest.replace(180, 36, QByteArray(36, '\0'));
    QCOMPARE(rest, QByteArray(TVisitaExtra::Size, '\0'));

    // Loaded again, the card shows what was kept; the police screen reads it the same way.
    m_card->Clear();
    QVERIFY(m_card->ShowBookingAt(1));
    QCOMPARE(m_card->cmbIdentita->currentText(), QStringLiteral("videochiamata contestuale all'ingresso"));
    QCOMPARE(m_card->txtIdentitaOperatore->text(), QStringLiteral("Niccolò Ferri"));
    QCOMPARE(m_card->lblIdentitaQuando->text(), QStringLiteral("il 10/08/2024 09:41"));
    TVisitaExtra e;
    std::copy(extra.begin(), extra.end(), e.bytes.begin());
    QCOMPARE(IdentityCheck::summary(e),
             QStringLiteral("verificata in videochiamata da Niccolò Ferri il 10/08/2024 09:41"));
}

void TestIdentity::wayWithoutOperatorIsRefused()
{
    m_dir->write(QStringLiteral("Registro.pro"), single(QStringLiteral("Rossi"), QStringLiteral("Mario")));
    QVERIFY(m_card->ShowBookingAt(1));
    choose(m_card->cmbIdentita, QStringLiteral("di persona"));
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QCOMPARE(m_msgs->lastText(), QStringLiteral("Indicare chi ha verificato l'identità del cliente."));
    QCOMPARE(m_dir->read(QStringLiteral("Registro_Extra.pro")), QByteArray());
    QCOMPARE(QApplication::focusWidget(), m_card->txtIdentitaOperatore);
    // The card's changes are still there to be completed or dropped.
    m_msgs->choices = {Msg::Answer::No};
    m_card->Clear();
}

void TestIdentity::notVerifiedClearsAndDuplicateStartsUnchecked()
{
    m_dir->write(QStringLiteral("Registro.pro"), single(QStringLiteral("Rossi"), QStringLiteral("Mario")));
    m_dir->write(QStringLiteral("Registro_Extra.pro"),
                 companion(QStringLiteral("P"), QStringLiteral("Ada"), QStringLiteral("202408100800")));
    QVERIFY(m_card->ShowBookingAt(1));
    QCOMPARE(m_card->cmbIdentita->currentText(), QStringLiteral("di persona"));
    // A duplicate is another stay: its identity is checked at its own arrival.
    QTest::mouseClick(m_card->cmdDuplica, Qt::LeftButton);
    QCOMPARE(m_card->cmbIdentita->currentText(), QStringLiteral("non verificata"));
    QVERIFY(m_card->txtIdentitaOperatore->text().isEmpty());
    QVERIFY(m_card->lblIdentitaQuando->text().isEmpty());
    m_card->Clear();

    QVERIFY(m_card->ShowBookingAt(1));
    choose(m_card->cmbIdentita, QStringLiteral("non verificata"));
    QVERIFY(m_card->txtIdentitaOperatore->text().isEmpty());
    QTest::mouseClick(m_card->cmdSalva, Qt::LeftButton);
    QCOMPARE(m_dir->read(QStringLiteral("Registro_Extra.pro")), QByteArray(TVisitaExtra::Size, '\0'));
}

void TestIdentity::policeScreenMarksAndAsksBeforeTheFile_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("included all the same") << true;
    QTest::newRow("called off") << false;
}

void TestIdentity::policeScreenMarksAndAsksBeforeTheFile()
{
    QFETCH(bool, answer);
    // Rossi checked in person, Bianchi not at all, Verdi by a video call.
    m_dir->write(QStringLiteral("Registro.pro"), concat({single(QStringLiteral("Rossi"), QStringLiteral("Mario")),
                                                         single(QStringLiteral("Bianchi"), QStringLiteral("Ada")),
                                                         single(QStringLiteral("Verdi"), QStringLiteral("Paolo"))}));
    m_dir->write(QStringLiteral("Registro_Extra.pro"),
                 companion(QStringLiteral("P"), QStringLiteral("Ada"), QStringLiteral("202408100800"))
                     + QByteArray(TVisitaExtra::Size, '\0')
                     + companion(QStringLiteral("V"), QStringLiteral("Ugo"), QStringLiteral("202408100815")));
    TfrmSchedine s(m_card);
    s.show();
    QStringList marks;
    for (int i = 0; i < s.lstSchedine->topLevelItemCount(); ++i)
        marks << s.lstSchedine->topLevelItem(i)->text(TfrmSchedine::ColIdentita);
    QCOMPARE(marks, (QStringList{QStringLiteral("verificata di persona da Ada il 10/08/2024 08:00"),
                                 QStringLiteral("identità non verificata di persona"),
                                 QStringLiteral("verificata in videochiamata da Ugo il 10/08/2024 08:15")}));
    QCOMPARE(s.lstSchedine->headerItem()->text(TfrmSchedine::ColIdentita), QStringLiteral("Identità"));

    m_msgs->answers = {answer, false};
    QTest::mouseClick(s.btnGenera, Qt::LeftButton);
    QVERIFY(m_msgs->count() >= 1);
    const QString asked = m_msgs->messages.first().text;
    QCOMPARE(m_msgs->messages.first().kind, Msg::Kind::Question);
    QVERIFY2(asked.startsWith(QStringLiteral("L'identità di questi ospiti non risulta verificata di persona")),
             qPrintable(asked));
    QVERIFY(asked.contains(QStringLiteral("\nBianchi Ada\n")));
    QVERIFY(!asked.contains(QStringLiteral("Rossi")) && !asked.contains(QStringLiteral("Verdi")));
    QVERIFY(asked.endsWith(QStringLiteral("Includerli ugualmente nel file?")));
    const QByteArray file = m_dir->read(QStringLiteral("Alloggiati_20240810.txt"));
    if (answer) {
        // Every ready guest is in the file, the unchecked one too: a warning, never an omission.
        QCOMPARE(file.count("\r\n") + 1, 3);
        QVERIFY(file.contains("BIANCHI") || file.contains("Bianchi"));
    } else {
        QCOMPARE(m_msgs->count(), 1);
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("Alloggiati_20240810.txt"))));
    }
}

void TestIdentity::policeScreenAsksBeforeSending()
{
    m_dir->write(QStringLiteral("Registro.pro"), single(QStringLiteral("Bianchi"), QStringLiteral("Ada")));
    TfrmSchedine s(m_card);
    s.show();
    // Called off: nothing else is asked, not even the portal's settings or password.
    m_msgs->answers = {false};
    QTest::mouseClick(s.btnInvia, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_msgs->lastText().endsWith(QStringLiteral("Includerli ugualmente nell'invio al portale?")));
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("\nBianchi Ada\n")));

    // Checked, the sending goes straight on (here to the settings it lacks).
    m_dir->write(QStringLiteral("Registro_Extra.pro"),
                 companion(QStringLiteral("P"), QStringLiteral("Ada"), QStringLiteral("202408100800")));
    m_msgs->clear();
    QTest::mouseClick(s.btnInvia, Qt::LeftButton);
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(!m_msgs->lastText().contains(QStringLiteral("Includerli")));
}

QTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
