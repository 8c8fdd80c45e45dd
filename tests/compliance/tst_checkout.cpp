// Check-out on the guest card: the stay's nights and services billed from the bookings imported
// from the card (and, on request, its party) as quantity times unit price with their nights, the
// lines typed as quantity and price, what the deposit leaves to pay, and the invoice that takes
// the quantities and the stay's period.
#include "InvoiceRecords.h"
#include "TaxRecords.h"
#include "billing/BillPanel.h"
#include "billing/PriceList.h"
#include "billing/StayCharges.h"
#include "billing/VatCombo.h"
#include "compliance/Invoicing.h"
#include "compliance/TouristTax.h"
#include "guests/Clienti.h"
#include "guests/ImpostaConto.h"
#include "records/ClienteExtra.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace TaxRecords;

class TestCheckout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stayChargedInAFewActions();
    void partyOnRequest();
    void quantityTimesPriceKeepsTheAmount();
    void depositAndBalanceOnThePanel();
    void unitPricesWithoutVat();
    void partyTaxCollectedWhenPaid();
    void roomsUsualItem();

private:
    TempProgramFolder *dir = nullptr;
    MessageRecorder *msgs = nullptr;
    TfrmClienti *card = nullptr;
};

namespace {

QByteArray guestCard(const QString &surname, const QString &name)
{
    TCliente c;
    c.set(ClienteField::Cognome, surname);
    c.set(ClienteField::Nome, name);
    c.set(ClienteField::CodFisc, QStringLiteral("RSSMRA80A01H501U"));
    c.set(ClienteField::Via, QStringLiteral("Via Milano 2"));
    c.set(ClienteField::Cap, QStringLiteral("20121"));
    c.set(ClienteField::ComuneRes, QStringLiteral("Milano"));
    c.set(ClienteField::ProvRes, QStringLiteral("MI"));
    c.set(ClienteField::Acconto, QStringLiteral("100,00"));
    return QByteArray(c.bytes.data(), TCliente::Size);
}

// A booking of room Arno for `adults`, imported from guest card `card`, following head `head`.
void addStay(QByteArray &reg, QByteArray &ext, const Guest &g, int card, int adults, int head = 0,
             const char *type = "16")
{
    addGuest(reg, ext, g, [=](TVisita &v, TVisitaExtra &x) {
        v.set(VisitaField::Camera, QStringLiteral("Arno"));
        v.set(VisitaField::Adulti, QString::number(adults));
        v.set(VisitaField::CodTipo, QString::fromLatin1(type));
        x.set(VisitaExtraField::PosCliente, QString::number(card));
        if (head > 0)
            x.set(VisitaExtraField::PosCapo, QString::number(head));
    });
}

// Answers "Addebita soggiorno": ticks the per-person item `person` and the per-night item `night`
// (by their place in the price list; -1 none), then charges.
void charge(int person, int night, QStringList *offered = nullptr)
{
    whenModalOpens([=](QWidget *w) {
        auto *d = qobject_cast<TfrmAddebitaSoggiorno *>(w);
        if (!d) {
            w->close();
            return;
        }
        if (offered)
            for (int r = 0; r < d->grdSoggiorni->rowCount(); ++r)
                *offered << d->grdSoggiorni->item(r, 0)->text()
                                + (d->grdSoggiorni->item(r, 0)->checkState() == Qt::Checked ? " [x]" : " [ ]");
        if (person >= 0)
            d->lstServizi->item(person)->setCheckState(Qt::Checked);
        if (night >= 0)
            d->lstNotte->item(night)->setCheckState(Qt::Checked);
        QTest::mouseClick(d->btnAddebita, Qt::LeftButton);
    });
}

} // namespace

void TestCheckout::init()
{
    dir = new TempProgramFolder;
    msgs = new MessageRecorder;
    Clock::setFixed(QDateTime(QDate(2026, 11, 5), QTime(11, 0)));
    QVERIFY(Structure::save(dir->file(QStringLiteral("Struttura.ini")), InvoiceRecords::hotel()));
    QVERIFY(PriceList::save(PriceList::path(),
                            {PriceList::makeLine(QStringLiteral("Camera Arno"), QStringLiteral("80,00")),
                             PriceList::makeLine(QStringLiteral("Colazione"), QStringLiteral("8,00")),
                             PriceList::makeLine(QStringLiteral("Parcheggio"), QStringLiteral("12,50"))}));
    dir->write(QStringLiteral("Clienti.pro"), guestCard(QStringLiteral("Rossi"), QStringLiteral("Mario"))
                                                  + guestCard(QStringLiteral("Rossi"), QStringLiteral("Luca")));
    QByteArray reg, ext;
    // A couple, four nights; then the son in the same family, from his own card.
    addStay(reg, ext, {"Rossi", "Mario", "01/11/2026", "05/11/2026", "01/01/1980"}, 1, 2, 0, "17");
    addStay(reg, ext, {"Rossi", "Luca", "01/11/2026", "05/11/2026", "01/01/2010"}, 2, 1, 1, "19");
    dir->write(QStringLiteral("Registro.pro"), reg);
    dir->write(QStringLiteral("Registro_Extra.pro"), ext);
    card = new TfrmClienti;
    card->show();
}

void TestCheckout::cleanup()
{
    delete card;
    delete msgs;
    delete dir;
    Clock::reset();
}

void TestCheckout::stayChargedInAFewActions()
{
    QVERIFY(card->ShowGuestAt(1));
    BillPanel *bill = card->conto;
    QTest::mouseClick(card->btnConto, Qt::LeftButton);
    msgs->answers = {false}; // not the son's stay
    charge(1, 2);
    QTest::mouseClick(bill->cmdSoggiorno, Qt::LeftButton);
    const struct {
        const char *date, *desc, *qty, *unit, *amount, *nights;
    } expected[] = {
        {"01/11/2026", "Pernottamento Arno, 4 notti", "4", "80,00", "320,00", "4"},
        {"01/11/2026", "Colazione, 2 pers. x 4 notti (Arno)", "8", "8,00", "64,00", "4"},
        {"01/11/2026", "Parcheggio, 4 notti (Arno)", "4", "12,50", "50,00", "4"},
    };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(bill->txtData[i]->text(), QString::fromUtf8(expected[i].date));
        QCOMPARE(bill->txtDesc[i]->text(), QString::fromUtf8(expected[i].desc));
        QCOMPARE(bill->txtQta[i]->text(), QString::fromUtf8(expected[i].qty));
        QCOMPARE(bill->txtUnitario[i]->text(), QString::fromUtf8(expected[i].unit));
        QCOMPARE(bill->txtPrezzo[i]->text(), QString::fromUtf8(expected[i].amount));
    }
    QVERIFY(bill->txtDesc[3]->text().isEmpty());
    QCOMPARE(bill->txtTotale->text(), QStringLiteral("434,00"));
    QCOMPARE(bill->txtDaSaldare->text(), QStringLiteral("Acconto 100,00  Da saldare: 334,00"));
    // Actions: the bill, the button, the party question, two ticks, Addebita, Salva.
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);

    // The archive keeps the totals; the companion the quantities, unit prices and nights.
    const QByteArray cards = dir->read(QStringLiteral("Clienti.pro"));
    TCliente c;
    std::memcpy(c.bytes.data(), cards.constData(), TCliente::Size);
    TClienteExtra x;
    std::memcpy(x.bytes.data(), dir->read(QStringLiteral("Clienti_Extra.pro")).constData(), TClienteExtra::Size);
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(c.get(ClienteField::Prezzo(n)), QString::fromUtf8(expected[n - 1].amount));
        QCOMPARE(x.get(ClienteExtraField::Quantita(n)), QString::fromUtf8(expected[n - 1].qty));
        QCOMPARE(x.get(ClienteExtraField::PrezzoUnitario(n)), QString::fromUtf8(expected[n - 1].unit));
        QCOMPARE(x.get(ClienteExtraField::Notti(n)), QString::fromUtf8(expected[n - 1].nights));
    }
    QCOMPARE(QByteArray(x.bytes.data() + 448, 4), QByteArray("\x01"
                                                             "4\0\0",
                                                             4));
    QCOMPARE(QByteArray(x.bytes.data() + 568, 8), QByteArray("\x05"
                                                             "80,00\0\0",
                                                             8));

    // Pressed again, what is billed is not offered again.
    QStringList offered;
    msgs->answers = {false};
    charge(1, -1, &offered);
    QTest::mouseClick(bill->cmdSoggiorno, Qt::LeftButton);
    QCOMPARE(offered, QStringList{QStringLiteral("Pernottamento Arno, 4 notti dal 01/11/2026 [ ]")});
    QVERIFY(bill->txtDesc[3]->text().isEmpty());

    // The invoice: quantities, unit prices without VAT, the stay's first and last night.
    const Invoicing::Outcome o = Invoicing::issue(1, QDate(2026, 11, 5), QDate(2026, 11, 5));
    QVERIFY2(o.kind == Invoicing::Outcome::Kind::Issued, qPrintable(o.reasons.join(u'\n') + o.error));
    const QByteArray xml = dir->read(QStringLiteral("Fatture_Elettroniche/") + o.file);
    QVERIFY2(xml.contains("<Descrizione>Pernottamento Arno, 4 notti</Descrizione>\n"
                          "        <Quantita>4.00</Quantita>\n"
                          "        <DataInizioPeriodo>2026-11-01</DataInizioPeriodo>\n"
                          "        <DataFinePeriodo>2026-11-04</DataFinePeriodo>\n"
                          "        <PrezzoUnitario>72.7275</PrezzoUnitario>\n"
                          "        <PrezzoTotale>290.91</PrezzoTotale>"),
             xml.mid(xml.indexOf("<DettaglioLinee>"), 500).constData());
    QVERIFY(xml.contains("<Quantita>8.00</Quantita>"));
    QVERIFY(xml.contains("<ImportoPagamento>334.00</ImportoPagamento>"));
}

void TestCheckout::partyOnRequest()
{
    QVERIFY(card->ShowGuestAt(1));
    BillPanel *bill = card->conto;
    QTest::mouseClick(card->btnConto, Qt::LeftButton);
    msgs->answers = {true};
    charge(1, -1);
    QTest::mouseClick(bill->cmdSoggiorno, Qt::LeftButton);
    QVERIFY2(msgs->lastText().contains(QStringLiteral("altre 1 prenotazioni")), qPrintable(msgs->lastText()));
    // The son shares the room: its nights are charged once, his breakfast on a line of its own.
    QCOMPARE(bill->txtDesc[0]->text(), QStringLiteral("Pernottamento Arno, 4 notti"));
    QCOMPARE(bill->txtDesc[1]->text(), QStringLiteral("Colazione, 2 pers. x 4 notti (Arno)"));
    QCOMPARE(bill->txtDesc[2]->text(), QStringLiteral("Colazione, 1 pers. x 4 notti (Arno)"));
    QCOMPARE(bill->txtQta[2]->text(), QStringLiteral("4"));
}

void TestCheckout::quantityTimesPriceKeepsTheAmount()
{
    QVERIFY(card->ShowGuestAt(1));
    BillPanel *bill = card->conto;
    QTest::mouseClick(card->btnConto, Qt::LeftButton);
    TestKeys::type(bill->txtDesc[0], QStringLiteral("Acqua minerale"));
    TestKeys::type(bill->txtQta[0], QStringLiteral("3"));
    TestKeys::type(bill->txtUnitario[0], QStringLiteral("8"));
    QCOMPARE(bill->txtPrezzo[0]->text(), QStringLiteral("24,00"));
    // An amount typed over the quantity and price makes the line an amount alone.
    TestKeys::type(bill->txtDesc[1], QStringLiteral("Cena"));
    TestKeys::type(bill->txtQta[1], QStringLiteral("2"));
    TestKeys::type(bill->txtUnitario[1], QStringLiteral("30"));
    bill->txtPrezzo[1]->selectAll();
    TestKeys::type(bill->txtPrezzo[1], QStringLiteral("55"));
    QVERIFY(bill->txtQta[1]->text().isEmpty());
    QVERIFY(bill->txtUnitario[1]->text().isEmpty());
    // A letter in the quantity never gets in.
    TestKeys::type(bill->txtQta[2], QStringLiteral("2x"));
    QCOMPARE(bill->txtQta[2]->text(), QStringLiteral("2"));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    TCliente c;
    std::memcpy(c.bytes.data(), dir->read(QStringLiteral("Clienti.pro")).constData(), TCliente::Size);
    QCOMPARE(c.get(ClienteField::Prezzo(1)), QStringLiteral("24,00"));
    QCOMPARE(c.get(ClienteField::Prezzo(2)), QStringLiteral("55,00"));
    TClienteExtra x;
    std::memcpy(x.bytes.data(), dir->read(QStringLiteral("Clienti_Extra.pro")).constData(), TClienteExtra::Size);
    QCOMPARE(x.get(ClienteExtraField::Quantita(1)), QStringLiteral("3"));
    QCOMPARE(x.get(ClienteExtraField::PrezzoUnitario(1)), QStringLiteral("8,00"));
    QVERIFY(x.get(ClienteExtraField::Quantita(2)).isEmpty());
    // Loaded back as saved.
    QVERIFY(card->ShowGuestAt(2));
    QVERIFY(card->ShowGuestAt(1));
    QCOMPARE(bill->txtQta[0]->text(), QStringLiteral("3"));
    QCOMPARE(bill->txtUnitario[0]->text(), QStringLiteral("8,00"));
}

void TestCheckout::depositAndBalanceOnThePanel()
{
    QVERIFY(card->ShowGuestAt(1));
    BillPanel *bill = card->conto;
    QTest::mouseClick(card->btnConto, Qt::LeftButton);
    TestKeys::type(bill->txtPrezzo[0], QStringLiteral("492"));
    QTest::mouseClick(bill->btnCalcola, Qt::LeftButton);
    QCOMPARE(bill->txtTotale->text(), QStringLiteral("492,00"));
    QCOMPARE(bill->txtDaSaldare->text(), QStringLiteral("Acconto 100,00  Da saldare: 392,00"));
    bill->txtAcconto->clear();
    QTest::mouseClick(bill->btnCalcola, Qt::LeftButton);
    QVERIFY(bill->txtDaSaldare->text().isEmpty());
}

// Quantity times the written unit price gives the line's total within the exchange system's cent.
void TestCheckout::unitPricesWithoutVat()
{
    const struct {
        Amount::Units taxable;
        int quantity;
        const char *unit;
    } cases[] = {
        {2909100, 4, "72.7275"}, {1000000, 3, "33.33333333"}, {100000, 1, "10.00"},
        {-50000, 2, "-2.50"},    {100, 3, "0.00333333"},      {200000, 0, "20.00"},
    };
    for (const auto &c : cases)
        QCOMPARE(Invoice::unitPrice(c.taxable, c.quantity), QString::fromLatin1(c.unit));
}

// The tax of the whole family on the head's bill: a child exempt, one member paying apart; once the
// bill is paid, the summary's collected tax is what the bill charged.
void TestCheckout::partyTaxCollectedWhenPaid()
{
    dir->write(QStringLiteral("Imposta_Soggiorno.ini"), kRules);
    QByteArray reg = dir->read(QStringLiteral("Registro.pro")), ext = dir->read(QStringLiteral("Registro_Extra.pro"));
    addStay(reg, ext, {"Rossi", "Ada", "01/11/2026", "05/11/2026", "01/01/2020"}, 0, 1, 1, "19");
    addStay(reg, ext, {"Rossi", "Eva", "01/11/2026", "05/11/2026", "01/01/1975"}, 0, 1, 1, "19");
    dir->write(QStringLiteral("Registro.pro"), reg);
    dir->write(QStringLiteral("Registro_Extra.pro"), ext);
    QVERIFY(card->ShowGuestAt(1));
    BillPanel *bill = card->conto;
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
        d->lstSoggiorni->item(3)->setCheckState(Qt::Unchecked); // Eva pays apart
        QTest::mouseClick(d->btnAggiungi, Qt::LeftButton);
    });
    QTest::mouseClick(bill->cmdImposta, Qt::LeftButton);
    QCOMPARE(offered, (QStringList{
                          QStringLiteral("Rossi Mario, camera Arno (pren. 1): 4 notti tassate, 0 esenti, 30,00 €"),
                          QStringLiteral("Rossi Luca, camera Arno (pren. 2): 4 notti tassate, 0 esenti, 30,00 €"),
                          QStringLiteral("Rossi Ada, camera Arno (pren. 3): 0 notti tassate, 4 esenti, 0,00 €"),
                          QStringLiteral("Rossi Eva, camera Arno (pren. 4): 4 notti tassate, 0 esenti, 30,00 €"),
                      }));
    QCOMPARE(bill->txtDesc[0]->text(), QStringLiteral("Imposta di soggiorno pren. 1, 4 notti"));
    QCOMPARE(bill->txtPrezzo[0]->text(), QStringLiteral("30,00"));
    QCOMPARE(bill->txtDesc[1]->text(), QStringLiteral("Imposta di soggiorno pren. 2, 4 notti"));
    QVERIFY(bill->txtDesc[2]->text().isEmpty());

    // Paid: the day and the way on the card, the tax on the bill collected in the register.
    card->txtPagamento->setCurrentIndex(card->txtPagamento->findText(QStringLiteral("MP08")));
    msgs->clear();
    QTest::mouseClick(bill->cmdSaldato, Qt::LeftButton);
    QVERIFY2(msgs->lastText().startsWith(QStringLiteral("Il conto è saldato il 05/11/2026")),
             qPrintable(msgs->lastText()));
    QVERIFY(msgs->lastText().contains(QStringLiteral("di 2 prenotazioni è registrata come riscossa")));
    QCOMPARE(bill->lblSaldato->text(), QStringLiteral("Saldato il 05/11/2026"));
    TClienteExtra x;
    std::memcpy(x.bytes.data(), dir->read(QStringLiteral("Clienti_Extra.pro")).constData(), TClienteExtra::Size);
    QCOMPARE(x.get(ClienteExtraField::Saldato), QStringLiteral("20261105"));
    const QByteArray companions = dir->read(QStringLiteral("Registro_Extra.pro"));
    const char *expected[] = {"riscossa", "riscossa", "", ""};
    for (int i = 0; i < 4; ++i) {
        TVisitaExtra v;
        std::memcpy(v.bytes.data(), companions.constData() + i * TVisitaExtra::Size, TVisitaExtra::Size);
        QCOMPARE(v.get(VisitaExtraField::RiscossioneImposta), QString::fromLatin1(expected[i]));
        if (i < 2) {
            QCOMPARE(v.get(VisitaExtraField::ImportoRiscosso), QStringLiteral("30,00"));
            QCOMPARE(v.get(VisitaExtraField::DataRiscossione), QStringLiteral("05/11/2026"));
        }
    }
    const auto rules = TaxRules::usable(TaxRules::path());
    const TouristTax::Summary sum =
        TouristTax::summarize(registroPath(), registroExtraPath(), rules.rules, QStringLiteral("412058091"),
                              QDate(2026, 11, 1), QDate(2026, 11, 30));
    QCOMPARE(sum.collected, Amount::Units(600000));
}

// The item proposed for a room's nights: the one the rooms list names, else by the room's name, else
// the first about a night's stay.
void TestCheckout::roomsUsualItem()
{
    const QList<StayCharges::Item> items = {{QStringLiteral("Colazione"), QStringLiteral("8,00"), QString()},
                                            {QStringLiteral("Camera Arno"), QStringLiteral("80,00"), QString()},
                                            {QStringLiteral("Suite; vista lago"), QStringLiteral("120,00"), QString()}};
    const struct {
        const char *room, *item;
        int expected;
    } cases[] = {
        {"Arno", "suite; VISTA lago", 2}, // named in the rooms list, whatever its case
        {"Arno", "", 1},                  // by the room's name
        {"Po", "", 1},                    // the first about a room
        {"Po", "Cena", 1},                // a named item the price list lacks: as if none
    };
    for (const auto &c : cases) {
        StayCharges::Stay s;
        s.room = QString::fromLatin1(c.room);
        s.item = QString::fromLatin1(c.item);
        QCOMPARE(StayCharges::usualItem(items, s), c.expected);
    }
    const QList<StayCharges::Item> none = {items[0]};
    QCOMPARE(StayCharges::usualItem(none, StayCharges::Stay{}), -1);
}

QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
