// The invoice of a guest's bill issued from the guest card: the typed work saved first (or the
// invoice called off), the file written into Fatture_Elettroniche as the invoice's own writer
// makes it, and a refused bill that writes nothing and says why.
#include "InvoiceRecords.h"
#include "billing/BillPanel.h"
#include "billing/VatCombo.h"
#include "compliance/Fatture.h"
#include "compliance/Invoicing.h"
#include "guests/Clienti.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace InvoiceRecords;

class TestInvoiceCard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void issuedFromTheCard();
    void typedWorkFirst_data();
    void typedWorkFirst();
    void refusedWritesNothing();
    void paymentAndLongAddressOnTheCard();
    void stampLineOfAFlatRateBill();

private:
    void prepare(const TCliente &card, const TClienteExtra &extra);
    QStringList invoices() const { return dir->list(QStringLiteral("Fatture_Elettroniche")); }
    TempProgramFolder *dir = nullptr;
    MessageRecorder *msgs = nullptr;
    TfrmClienti *card = nullptr;
};

void TestInvoiceCard::init()
{
    dir = new TempProgramFolder;
    msgs = new MessageRecorder;
    Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    card = new TfrmClienti;
    card->show();
}

void TestInvoiceCard::cleanup()
{
    delete card;
    delete msgs;
    delete dir;
    Clock::reset();
}

// The structure's data and one guest card (number 1) with the bill, shown on the card.
void TestInvoiceCard::prepare(const TCliente &guest, const TClienteExtra &extra)
{
    QVERIFY(Structure::save(dir->file(QStringLiteral("Struttura.ini")), hotel()));
    dir->write(QStringLiteral("Clienti.pro"), QByteArray(guest.bytes.data(), TCliente::Size));
    dir->write(QStringLiteral("Clienti_Extra.pro"), QByteArray(extra.bytes.data(), TClienteExtra::Size));
    QVERIFY(card->ShowGuestAt(1));
}

void TestInvoiceCard::issuedFromTheCard()
{
    const auto [guest, extra] = bill();
    prepare(guest, extra);
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->count(), 2);
    QCOMPARE(msgs->messages[0].kind, Msg::Kind::Question);
    QVERIFY(msgs->messages[0].text.contains(QStringLiteral("scheda n. 1 con data 04/03/2026")));
    QCOMPARE(msgs->lastKind(), Msg::Kind::Information);
    QCOMPARE(msgs->lastText(), QStringLiteral("È stata emessa la fattura n. 1/2026: il file IT01234567897_00001.xml è "
                                              "nella cartella Fatture_Elettroniche."));
    // The file is the invoice's writer's, as its golden copy (numbered 12/2026 there).
    QFile golden(QStringLiteral(LUNARESCA_TEST_DATA "/IT01234567897_00001.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QByteArray expected = golden.readAll();
    expected.replace("<Numero>12/2026</Numero>", "<Numero>1/2026</Numero>");
    QCOMPARE(dir->read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml")), expected);

    // The card tells that its bill was invoiced; a second invoice asks, naming the first.
    QCOMPARE(card->lblFatturata->text(), QStringLiteral("Conto fatturato: n. 1/2026 del 04/03/2026"));
    msgs->clear();
    msgs->answers = {false};
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->count(), 1);
    QVERIFY2(msgs->lastText().startsWith(QStringLiteral("Il conto della scheda n. 1 è già stato fatturato con la "
                                                        "fattura n. 1/2026 del 04/03/2026. Emettere un'altra fattura")),
             qPrintable(msgs->lastText()));
    QCOMPARE(invoices().size(), 1);
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->lastText(), QStringLiteral("È stata emessa la fattura n. 2/2026: il file IT01234567897_00002.xml è "
                                              "nella cartella Fatture_Elettroniche."));
}

void TestInvoiceCard::typedWorkFirst_data()
{
    QTest::addColumn<Msg::Answer>("answer");
    QTest::addColumn<QString>("invoicedDescription"); // of line 2; empty: nothing issued
    QTest::newRow("saved") << Msg::Answer::Yes << "Minibar e lavanderia";
    QTest::newRow("dropped") << Msg::Answer::No << "Minibar";
    QTest::newRow("called off") << Msg::Answer::Cancel << "";
}

void TestInvoiceCard::typedWorkFirst()
{
    QFETCH(Msg::Answer, answer);
    QFETCH(QString, invoicedDescription);
    const auto [guest, extra] = bill();
    prepare(guest, extra);
    card->conto->txtDesc[1]->clear();
    TestKeys::type(card->conto->txtDesc[1], QStringLiteral("Minibar e lavanderia"));
    msgs->choices = {answer};
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->messages[0].kind, Msg::Kind::YesNoCancel);
    QCOMPARE(msgs->messages[0].text, QStringLiteral("Salvare le modifiche alla scheda?"));
    if (invoicedDescription.isEmpty()) {
        QCOMPARE(msgs->count(), 1);
        QVERIFY(invoices().isEmpty());
        QCOMPARE(card->conto->txtDesc[1]->text(), QStringLiteral("Minibar e lavanderia"));
        return;
    }
    QCOMPARE(msgs->lastKind(), Msg::Kind::Information);
    const QByteArray xml = dir->read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml"));
    QVERIFY(xml.contains("<Descrizione>" + invoicedDescription.toUtf8() + "</Descrizione>"));
    // The card shows what was invoiced, with nothing left unsaved.
    QCOMPARE(card->conto->txtDesc[1]->text(), invoicedDescription);
    QVERIFY(!card->hasUnsavedChanges());
}

void TestInvoiceCard::refusedWritesNothing()
{
    auto [guest, extra] = bill();
    // A private guest without a tax code or a VAT number.
    guest.set(ClienteField::CodFisc, QString());
    extra.set(ClienteExtraField::Denominazione, QString());
    extra.set(ClienteExtraField::IdPaese, QString());
    extra.set(ClienteExtraField::IdCodice, QString());
    prepare(guest, extra);
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY2(msgs->lastText().startsWith(QStringLiteral("Attenzione: la fattura non è stata emessa.\n\n- ")),
             qPrintable(msgs->lastText()));
    QVERIFY2(msgs->lastText().contains(QStringLiteral("codice fiscale")), qPrintable(msgs->lastText()));
    QVERIFY(invoices().isEmpty());
    QCOMPARE(dir->read(QStringLiteral("Registro_Fatture.pro")), QByteArray()); // nothing numbered

    // Without the structure's data the seller is refused too, each missing field named.
    dir->remove(QStringLiteral("Struttura.ini"));
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
    QVERIFY(msgs->lastText().contains(QStringLiteral("\n- Manca la denominazione della struttura")));
    QVERIFY(invoices().isEmpty());

    // A new card is not in the archive: there is no bill to invoice yet.
    msgs->clear();
    QTest::mouseClick(card->cmdNuovo, Qt::LeftButton);
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->count(), 1);
    QCOMPARE(msgs->lastText(),
             QStringLiteral("Attenzione: la fattura si emette dal conto di una scheda inserita in archivio."));
}

// The way of payment chosen on the card goes into the invoice; an address longer than the invoice
// takes is told as it is typed, and the invoice still goes out with a notice of what was cut.
void TestInvoiceCard::paymentAndLongAddressOnTheCard()
{
    const auto [guest, extra] = bill();
    prepare(guest, extra);
    QVERIFY(card->lblAvvisoIndirizzo->text().isEmpty());
    // A person's own home address (a company's invoice takes its office instead).
    card->txtDenominazione->clear();
    card->txtVia->clear();
    TestKeys::type(card->txtVia,
                   QStringLiteral("Via dei Cavalieri di Vittorio Veneto e della Resistenza partigiana, 12"));
    QVERIFY2(card->lblAvvisoIndirizzo->text().startsWith(QStringLiteral("L'indirizzo ha 70 caratteri, la fattura "
                                                                        "elettronica ne prende 60")),
             qPrintable(card->lblAvvisoIndirizzo->text()));
    card->txtPagamento->setCurrentIndex(card->txtPagamento->findText(QStringLiteral("MP08")));
    QTest::mouseClick(card->cmdSalva, Qt::LeftButton);
    msgs->clear();
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Information);
    QVERIFY2(msgs->lastText().contains(QStringLiteral("\n\nL'indirizzo del cliente supera i 60 caratteri della fattura "
                                                      "elettronica: è scritto \"Via dei Cavalieri di Vittorio Veneto "
                                                      "e della Resistenza\" con numero civico 12, senza "
                                                      "\"partigiana\".")),
             qPrintable(msgs->lastText()));
    const QByteArray xml = dir->read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml"));
    QVERIFY(xml.contains("<ModalitaPagamento>MP08</ModalitaPagamento>"));
    QVERIFY(xml.contains("<NumeroCivico>12</NumeroCivico>"));
    // The register keeps the way, so the next card without one takes it.
    QCOMPARE(Invoicing::lastPayment(), QStringLiteral("MP08"));
}

// A flat-rate structure's bill takes the stamp duty line once, and only above the threshold.
void TestInvoiceCard::stampLineOfAFlatRateBill()
{
    auto [guest, extra] = bill();
    for (int n = 1; n <= 4; ++n)
        extra.set(ClienteExtraField::Iva(n), QStringLiteral("N2.2"));
    prepare(guest, extra);
    // An ordinary structure charges no stamp this way.
    QTest::mouseClick(card->conto->cmdBollo, Qt::LeftButton);
    QVERIFY(msgs->lastText().contains(QStringLiteral("solo in regime forfettario")));
    Structure::Data s = hotel();
    s.regimeFiscale = QStringLiteral("RF19");
    QVERIFY(Structure::save(dir->file(QStringLiteral("Struttura.ini")), s));
    QTest::mouseClick(card->conto->cmdBollo, Qt::LeftButton);
    QCOMPARE(card->conto->txtDesc[4]->text(), QStringLiteral("Imposta di bollo"));
    QCOMPARE(card->conto->txtPrezzo[4]->text(), QStringLiteral("2,00"));
    QCOMPARE(card->conto->cmbIva[4]->currentText(), QStringLiteral("N1"));
    msgs->clear();
    QTest::mouseClick(card->conto->cmdBollo, Qt::LeftButton);
    QCOMPARE(msgs->lastText(), QStringLiteral("Attenzione: il conto ha già la riga dell'imposta di bollo."));
    QVERIFY(card->conto->txtDesc[5]->text().isEmpty());
    // Saved and invoiced, the invoice declares the stamp.
    msgs->choices = {Msg::Answer::Yes};
    QTest::mouseClick(card->cmdFattura, Qt::LeftButton);
    QCOMPARE(msgs->lastKind(), Msg::Kind::Information);
    QVERIFY(dir->read(QStringLiteral("Fatture_Elettroniche/IT01234567897_00001.xml")).contains("<BolloVirtuale>SI"));
}

QTEST_MAIN(TestInvoiceCard)
#include "tst_invoice_card.moc"
