// The tourist tax on the booking card: the tax of the stay follows the dates, the birth, the
// reason and the cancellation; the reason and the collection are kept in Registro_Extra.pro at
// their offsets and shown again; "riscossa" takes the tax computed and today; a collected amount
// that is no amount is refused with nothing written.
#include "TaxRecords.h"
#include "bookings/Registro.h"
#include "compliance/RiepilogoImposta.h"
#include "platform/Clock.h"
#include "records/VisitaExtra.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace TaxRecords;

namespace {

// Chooses item `index` as the operator does: the list opened, the item marked, Enter.
void choose(QComboBox *c, int index)
{
    c->showPopup();
    QAbstractItemView *v = c->view();
    v->setCurrentIndex(v->model()->index(index, 0));
    QTest::keyClick(v, Qt::Key_Return);
}

QString fieldAt(const QByteArray &record, FieldSpec f) { return TextField::read(record.constData(), f); }

} // namespace

class TestStayTaxCard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void taxFollowsTheCard();
    void reasonAndCollectionKept();
    void unusableRulesTaxNothing_data();
    void unusableRulesTaxNothing();
    void dayUseAndEarlyMorning();
    void collectedOtherThanDueAsks();

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<MessageRecorder> m_msgs;
};

void TestStayTaxCard::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_msgs = std::make_unique<MessageRecorder>();
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    m_dir->write(QStringLiteral("Struttura.ini"), "[Struttura]\r\nCodComune=412058091\r\n");
}

void TestStayTaxCard::cleanup()
{
    Clock::reset();
    m_msgs.reset();
    m_dir.reset();
}

void TestStayTaxCard::taxFollowsTheCard()
{
    TfrmRegistro card;
    card.show();
    QCOMPARE(card.cmbEsenzione->count(), 2);
    QCOMPARE(card.cmbEsenzione->itemText(1), QStringLiteral("01 - Accompagnatore di paziente ricoverato"));
    QCOMPARE(card.lblImposta->text(), QString());
    QTest::keyClicks(card.txtDataEnt, QStringLiteral("10/11/2026"));
    QTest::keyClicks(card.txtDataUsc, QStringLiteral("14/11/2026"));
    // No birth date yet: taxed as an adult.
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 30,00 € (4 notti)"));
    // Ten years old on the third night: the first two nights exempt.
    card.txtDataNasc->setText(QStringLiteral("12/11/2016"));
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 15,00 € (4 notti, 2 esenti)"));
    card.txtDataNasc->setText(QStringLiteral("01/01/1980"));
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 30,00 € (4 notti)"));
    // A resident of the structure's comune, then the comune's own reason.
    card.txtCodComuneRes->setText(QStringLiteral("412058091"));
    card.txtComuneRes->setText(QStringLiteral("ROMA"));
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 0,00 € (4 notti, 4 esenti)"));
    card.txtCodComuneRes->clear();
    card.txtComuneRes->clear();
    choose(card.cmbEsenzione, 1);
    QCOMPARE(card.txtEsenzione->text(), QStringLiteral("01"));
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 0,00 € (4 notti, 4 esenti)"));
    choose(card.cmbEsenzione, 0);
    QCOMPARE(card.txtEsenzione->text(), QString());
    card.chkDisdetta->setChecked(true);
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: non dovuta (prenotazione disdetta)"));
    card.chkDisdetta->setChecked(false);
    // A departure before the arrival: nothing to say.
    card.txtDataUsc->setText(QStringLiteral("09/11/2026"));
    QCOMPARE(card.lblImposta->text(), QString());

    // The rules are read as a card is loaded or emptied: without them it shows no tax at all.
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), QByteArray());
    QTest::mouseClick(card.cmdNuovo, Qt::LeftButton);
    card.txtDataEnt->setText(QStringLiteral("10/11/2026"));
    card.txtDataUsc->setText(QStringLiteral("14/11/2026"));
    QCOMPARE(card.lblImposta->text(), QString());
}

void TestStayTaxCard::reasonAndCollectionKept()
{
    Clock::setFixed(QDateTime(QDate(2026, 11, 14), QTime(10, 0)));
    TfrmRegistro card;
    card.show();
    card.txtDataEnt->setText(QStringLiteral("10/11/2026"));
    card.txtDataUsc->setText(QStringLiteral("14/11/2026"));
    card.txtGiorni->setText(QStringLiteral("04"));
    card.txtCognome->setText(QStringLiteral("Rossi"));
    card.txtNome->setText(QStringLiteral("Mario"));
    card.txtDataNasc->setText(QStringLiteral("01/01/1980"));
    // Collected: the tax computed, today.
    choose(card.txtRiscossione, 1);
    QCOMPARE(card.txtRiscossione->currentText(), QStringLiteral("riscossa"));
    QCOMPARE(card.txtImportoRiscosso->text(), QStringLiteral("30,00"));
    QCOMPARE(card.txtDataRiscossione->text(), QStringLiteral("14/11/2026"));

    // An amount with a point is not one: refused, nothing written.
    card.txtImportoRiscosso->setText(QStringLiteral("30.5"));
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("nell'importo riscosso dell'imposta di soggiorno (30.5)")),
             qPrintable(m_msgs->lastText()));
    QVERIFY(m_dir->read(QStringLiteral("Registro.pro")).isEmpty());

    card.txtImportoRiscosso->setText(QStringLiteral("30,5"));
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(card.txtImportoRiscosso->text(), QStringLiteral("30,50"));
    QByteArray extra = m_dir->read(QStringLiteral("Registro_Extra.pro"));
    QCOMPARE(extra.size(), TVisitaExtra::Size);
    QCOMPARE(fieldAt(extra, VisitaExtraField::RiscossioneImposta), QStringLiteral("riscossa"));
    QCOMPARE(QByteArray(extra.constData() + 124, 9), QByteArray("\x08riscossa"));
    QCOMPARE(QByteArray(extra.constData() + 134, 6), QByteArray("\x05"
                                                                "30,50"));
    QCOMPARE(QByteArray(extra.constData() + 145, 11), QByteArray("\x0a"
                                                                 "14/11/2026"));

    // The reason chosen and the guest's refusal: the amount and date go with it.
    choose(card.cmbEsenzione, 1);
    choose(card.txtRiscossione, 2);
    QCOMPARE(card.txtImportoRiscosso->text(), QString());
    QCOMPARE(card.txtDataRiscossione->text(), QString());
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    extra = m_dir->read(QStringLiteral("Registro_Extra.pro"));
    QCOMPARE(QByteArray(extra.constData() + 121, 3), QByteArray("\x02"
                                                                "01"));
    QCOMPARE(QByteArray(extra.constData() + 124, 10), QByteArray("\x09rifiutata"));
    QCOMPARE(QByteArray(extra.constData() + 134, 22), QByteArray(22, '\0'));

    // Shown again on another card, asking nothing about changes never made.
    TfrmRegistro other;
    other.show();
    QVERIFY(other.ShowBookingAt(1));
    QCOMPARE(other.cmbEsenzione->currentIndex(), 1);
    QCOMPARE(other.txtRiscossione->currentText(), QStringLiteral("rifiutata"));
    QCOMPARE(other.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 0,00 € (4 notti, 4 esenti)"));
    QVERIFY(!other.hasUnsavedChanges());
    // A reason the comune's list no longer holds still shows, kept as stored.
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), QByteArray(kRules).replace("01=", "02="));
    TfrmRegistro third;
    third.show();
    QVERIFY(third.ShowBookingAt(1));
    QCOMPARE(third.cmbEsenzione->currentText(), QStringLiteral("01 - (motivo non più nell'elenco del comune)"));
    QVERIFY(!third.hasUnsavedChanges());
}

void TestStayTaxCard::unusableRulesTaxNothing_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("shown");
    const QString fix = QStringLiteral("Imposta di soggiorno: non calcolata. Attenzione: le regole dell'imposta vanno "
                                       "corrette (Dati della struttura, Imposta di soggiorno).");
    QTest::newRow("overlapping periods") << QByteArray(
        "[Periodo1]\r\nDal=01/01/2026\r\nAl=\r\nTariffa=2,00\r\n"
        "[Periodo2]\r\nDal=01/06/2026\r\nAl=30/09/2026\r\nTariffa=3,00\r\n")
                                         << fix;
    QTest::newRow("a rate that is no amount")
        << QByteArray("[Periodo1]\r\nDal=01/01/2026\r\nAl=\r\nTariffa=due euro\r\n") << fix;
}

void TestStayTaxCard::unusableRulesTaxNothing()
{
    // Rules refused everywhere else give the card no tax either, and say why; "riscossa" has no
    // amount to propose.
    QFETCH(QByteArray, rules);
    QFETCH(QString, shown);
    m_dir->write(QStringLiteral("Imposta_Soggiorno.ini"), rules);
    TfrmRegistro card;
    card.show();
    card.txtDataEnt->setText(QStringLiteral("10/11/2026"));
    card.txtDataUsc->setText(QStringLiteral("14/11/2026"));
    QCOMPARE(card.lblImposta->text(), shown);
    choose(card.txtRiscossione, 1);
    QCOMPARE(card.txtImportoRiscosso->text(), QString());
}

void TestStayTaxCard::dayUseAndEarlyMorning()
{
    TfrmRegistro card;
    card.show();
    card.txtDataEnt->setText(QStringLiteral("10/11/2026"));
    card.txtOraEnt->setText(QStringLiteral("10:00"));
    card.txtDataUsc->setText(QStringLiteral("10/11/2026"));
    QCOMPARE(card.lblImposta->text(),
             QStringLiteral("Imposta di soggiorno: non dovuta (uso in giornata, senza notte)"));
    choose(card.txtRiscossione, 1);
    QCOMPARE(card.txtImportoRiscosso->text(), QString());
    // Arrived at half past two in the night: one night.
    card.txtOraEnt->setText(QStringLiteral("02:30"));
    QCOMPARE(card.lblImposta->text(), QStringLiteral("Imposta di soggiorno: 7,50 € (1 notte)"));
}

void TestStayTaxCard::collectedOtherThanDueAsks()
{
    Clock::setFixed(QDateTime(QDate(2026, 11, 14), QTime(10, 0)));
    TfrmRegistro card;
    card.show();
    card.txtDataEnt->setText(QStringLiteral("10/11/2026"));
    card.txtDataUsc->setText(QStringLiteral("14/11/2026"));
    card.txtGiorni->setText(QStringLiteral("04"));
    card.txtCognome->setText(QStringLiteral("Rossi"));
    card.txtNome->setText(QStringLiteral("Mario"));
    card.txtDataNasc->setText(QStringLiteral("01/01/1980"));
    choose(card.txtRiscossione, 1);
    card.txtImportoRiscosso->setText(QStringLiteral("10,00"));
    const QString question = QStringLiteral("L'importo riscosso dell'imposta di soggiorno (10,00 €) è diverso "
                                            "dall'imposta dovuta (30,00 €). Registrare come riscosso l'importo "
                                            "dovuto?");
    // Annulla: nothing written, the amount to be looked at.
    m_msgs->choices = {Msg::Answer::Cancel};
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(m_msgs->lastText(), question);
    QVERIFY(m_dir->read(QStringLiteral("Registro.pro")).isEmpty());
    // Sì: the tax due is what was collected.
    m_msgs->choices = {Msg::Answer::Yes};
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    QCOMPARE(card.lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(fieldAt(m_dir->read(QStringLiteral("Registro_Extra.pro")), VisitaExtraField::ImportoRiscosso),
             QStringLiteral("30,00"));
    // The same amount asks nothing.
    m_msgs->clear();
    QTest::mouseClick(card.cmdSalva, Qt::LeftButton);
    for (const RecordedMessage &m : m_msgs->messages)
        QVERIFY(m.text != question);
}

QTEST_MAIN(TestStayTaxCard)
#include "tst_stay_tax_card.moc"
