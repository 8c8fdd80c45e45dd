// The tourist tax of the stays booked from a guest card, added to the card's bill as one line
// outside VAT: the bookings that carry the card's number and are not cancelled, summed; the
// messages when there are no rules, no stays, no card in the archive.
#include "InvoiceRecords.h"
#include "TaxRecords.h"
#include "billing/BillPanel.h"
#include "billing/VatCombo.h"
#include "compliance/RiepilogoImposta.h"
#include "guests/Clienti.h"
#include "guests/ImpostaConto.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace TaxRecords;

class TestBillTaxLine : public QObject {
    Q_OBJECT
private slots:

    void init();
    void cleanup();
    void staysOfTheCardInTheFirstFreeLine();
    void nothingToAdd();

private:
    TempProgramFolder *dir = nullptr;
    MessageRecorder *msgs = nullptr;
    TfrmClienti *card = nullptr;
};

namespace {

// A guest card with the first bill line taken.
QByteArray guestCard(const QString &surname)
{
    TCliente c;
    c.set(ClienteField::Cognome, surname);
    c.set(ClienteField::Nome, QStringLiteral("Mario"));
    c.set(ClienteField::Desc(1), QStringLiteral("Camera doppia"));
    c.set(ClienteField::Prezzo(1), QStringLiteral("300,00"));
    return QByteArray(c.bytes.data(), TCliente::Size);
}

// A booking imported from guest card `card` (0: typed on the booking card).
void addStay(QByteArray &reg, QByteArray &ext, const Guest &g, int card)
{
    addGuest(reg, ext, g, [card](TVisita &, TVisitaExtra &x) {
        if (card > 0)
            x.set(VisitaExtraField::PosCliente, QString::number(card));
    });
}

} // namespace

void TestBillTaxLine::init()
{
    dir = new TempProgramFolder;
    msgs = new MessageRecorder;
    Clock::setFixed(QDateTime(QDate(2026, 11, 3), QTime(11, 0)));
    QVERIFY(Structure::save(dir->file(QStringLiteral("Struttura.ini")), InvoiceRecords::hotel()));
    dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    dir->write(QStringLiteral("Clienti.pro"), guestCard(QStringLiteral("Rossi")) + guestCard(QStringLiteral("Verdi")));
    QByteArray reg, ext;
    addStay(reg, ext, {"Rossi", "Mario", "28/10/2026", "03/11/2026", "01/01/1980"}, 1);     // 6 nights, 45,00
    addStay(reg, ext, {"Rossi", "Luca", "28/10/2026", "03/11/2026", "01/01/2020"}, 1);      // a child: exempt
    addStay(reg, ext, {"Rossi", "Anna", "01/11/2026", "03/11/2026", ""}, 1);                // an adult, 15,00
    addStay(reg, ext, {"Rossi", "Ada", "28/10/2026", "03/11/2026", "01/01/1980", true}, 1); // cancelled
    addStay(reg, ext, {"Bianchi", "Ugo", "28/10/2026", "03/11/2026", "01/01/1980"}, 3);     // another card's
    addStay(reg, ext, {"Rossi", "Mario", "28/10/2026", "03/11/2026", "01/01/1980"}, 0);     // typed by hand
    dir->write(QStringLiteral("Registro.pro"), reg);
    dir->write(QStringLiteral("Registro_Extra.pro"), ext);
    card = new TfrmClienti;
    card->show();
}

void TestBillTaxLine::cleanup()
{
    delete card;
    delete msgs;
    delete dir;
    Clock::reset();
}

void TestBillTaxLine::staysOfTheCardInTheFirstFreeLine()
{
    QVERIFY(card->ShowGuestAt(1));
    QTest::mouseClick(card->btnConto, Qt::LeftButton);
    QStringList offered;
    whenModalOpens([&](QWidget *w) {
        auto *d = qobject_cast<TfrmImpostaConto *>(w);
        if (!d) {
            w->close();
            return;
        }
        for (int i = 0; i < d->lstSoggiorni->count(); ++i)
            offered << d->lstSoggiorni->item(i)->text();
        d->chkUnaRiga->setChecked(true);
        QTest::mouseClick(d->btnAggiungi, Qt::LeftButton);
    });
    QTest::mouseClick(card->conto->cmdImposta, Qt::LeftButton);
    // The card's own stays that count, each with its nights; the cancelled one and the other
    // cards' are not there.
    QCOMPARE(offered, (QStringList{
                          QStringLiteral("Rossi Mario, camera 12 (pren. 1): 6 notti tassate, 0 esenti, 45,00 €"),
                          QStringLiteral("Rossi Luca, camera 12 (pren. 2): 0 notti tassate, 6 esenti, 0,00 €"),
                          QStringLiteral("Rossi Anna, camera 12 (pren. 3): 2 notti tassate, 0 esenti, 15,00 €"),
                      }));
    BillPanel *bill = card->conto;
    QCOMPARE(bill->txtData[1]->text(), QStringLiteral("03/11/2026"));
    QCOMPARE(bill->txtDesc[1]->text(), QStringLiteral("Imposta di soggiorno pren. 1 2 3, 8 notti"));
    QCOMPARE(bill->txtPrezzo[1]->text(), QStringLiteral("60,00"));
    QCOMPARE(bill->cmbIva[1]->code(), QStringLiteral("N1"));
    QCOMPARE(bill->txtDesc[0]->text(), QStringLiteral("Camera doppia"));
    // The guest without a birth date is named.
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY2(msgs->lastText().contains(QStringLiteral("Rossi Anna")), qPrintable(msgs->lastText()));
    QVERIFY(card->hasUnsavedChanges());
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    QCOMPARE(dir->read(QStringLiteral("Clienti_Extra.pro")).mid(263 + 6, 3), QByteArray("\x02N1"));

    // Clicked again, nothing is charged twice.
    msgs->clear();
    QTest::mouseClick(card->conto->cmdImposta, Qt::LeftButton);
    QCOMPARE(msgs->lastText(), QStringLiteral("Attenzione: l'imposta di soggiorno di queste prenotazioni è già nel "
                                              "conto o è già stata riscossa."));
    QVERIFY(bill->txtDesc[2]->text().isEmpty());
}

void TestBillTaxLine::nothingToAdd()
{
    BillPanel *bill = card->conto;
    const struct {
        const char *what;
        qint64 show; // card shown; 0: a new card
        bool rules;
        const char *message;
    } cases[] = {
        {"new card", 0, true,
         "Attenzione: l'imposta di soggiorno si calcola sulle prenotazioni importate da una "
         "scheda inserita in archivio."},
        {"no stays", 2, true,
         "Attenzione: nessuna prenotazione valida è stata importata da questa scheda nel "
         "registro arrivi e partenze: non c'è imposta di soggiorno da aggiungere."},
        {"no rules", 1, false,
         "Attenzione: mancano le regole dell'imposta di soggiorno del comune: indicarle nei "
         "Dati della struttura, Imposta di soggiorno."},
    };
    for (const auto &c : cases) {
        if (!c.rules)
            dir->remove(QStringLiteral("Imposta_Soggiorno.ini"));
        if (c.show > 0)
            QVERIFY(card->ShowGuestAt(c.show));
        else
            card->Reset();
        msgs->clear();
        QTest::mouseClick(card->btnConto, Qt::LeftButton);
        QTest::mouseClick(bill->cmdImposta, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastText(), QString::fromUtf8(c.message));
        QVERIFY2(bill->txtDesc[1]->text().isEmpty(), c.what);
        QVERIFY2(!card->hasUnsavedChanges(), c.what);
        bill->close();
    }

    // A bill with every line taken has no room for it.
    dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    QVERIFY(card->ShowGuestAt(1));
    for (QLineEdit *d : bill->txtDesc)
        d->setText(QStringLiteral("Voce"));
    msgs->clear();
    QTest::mouseClick(card->btnConto, Qt::LeftButton);
    QTest::mouseClick(bill->cmdImposta, Qt::LeftButton);
    QCOMPARE(msgs->lastText(),
             QStringLiteral("Attenzione: il conto non ha più righe libere per l'imposta di soggiorno."));
}

QTEST_MAIN(TestBillTaxLine)
#include "tst_bill_tax_line.moc"
