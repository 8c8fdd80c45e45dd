/*
 * Checks the three printed cards, the guest card, the bill and the booking card, first as layouts
 * and then as real prints. The layout slots build a Document with GuestOutput, BillOutput or
 * BookingOutput and look up its items by name, comparing rectangles, texts, fills, fonts and
 * alignments. The print slots fill a screen and press its print button, and whenModalOpens presses
 * Stampa in the print screen that opens. The PrintDialog hook sends the printer to a PDF, which
 * pdftotext and pdfinfo read back. init fixes the clock at kWhen so the footers checked read
 * kNote, and cleanup restores the clock and removes the hook so no slot inherits another's.
 */
#include "billing/Bill.h"
#include "billing/BillPanel.h"
#include "billing/StampaConto.h"
#include "bookings/BookingOutput.h"
#include "bookings/Registro.h"
#include "bookings/StampaVisita.h"
#include "guests/Clienti.h"
#include "guests/GuestOutput.h"
#include "guests/StampaClienti.h"
#include "output/FormPrint.h"
#include "platform/PrintDialog.h"
#include "records/Cliente.h"
#include "records/Visita.h"
#include "report/ReportPrinter.h"
#include "structure/Struttura.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Report;

namespace {

// kNote is the footer text for kWhen, down to the seconds; changing one means changing the other.
const QDateTime kWhen(QDate(2025, 3, 5), QTime(9, 30, 15));
const QString kNote = QStringLiteral("Stampa eseguita in data 05/03/2025 alle ore 09:30:15");

const Item &item(Document &doc, const QString &name)
{
    // A missing name gives this empty item, so a wrong name fails on the comparison that follows
    // instead of dereferencing null.
    static Item none;
    const Item *i = doc.item(name);
    return i ? *i : none;
}

bool near(const QRectF &a, const QRectF &b)
{
    // The tolerance covers floating-point rounding only: 7 + 0.5 must come out as 7.5, not just
    // roughly.
    return qAbs(a.left() - b.left()) < 1e-9 && qAbs(a.top() - b.top()) < 1e-9 && qAbs(a.width() - b.width()) < 1e-9
           && qAbs(a.height() - b.height()) < 1e-9;
}

// pdftotext's reading of the page with every run of blanks made one space.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a 30 second timeout the text is empty, so every contains() check that follows fails.
    if (!p.waitForFinished(30000))
        return QString();
    // Collapsing blanks lets expectations use one space between a caption and its value, as in
    // "Cognome: Łukaszewicz", whatever gap the layout leaves.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

int pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const auto m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    // -1 when pdfinfo prints no page count, as for a missing file, so a comparison with 1 fails.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A record's texts, as a card on screen would show them.
template <class R> FormPrint::FieldText textsOf(const R &record)
{
    // The lambda keeps its own copy of the record, so textsOf(guest()) stays valid after the
    // temporary is gone.
    return [record](FieldSpec f) { return record.get(f); };
}

// The note holds a bracketed word that must print unchanged, and the card number must not appear
// anywhere in the print.
TCliente guest()
{
    namespace F = ClienteField;
    TCliente c;
    c.set(F::Cognome, QStringLiteral("Rossi"));
    c.set(F::Nome, QStringLiteral("Niccolò"));
    c.set(F::Tipo, QStringLiteral("Ospite singolo"));
    c.set(F::CodFisc, QStringLiteral("RSSNCC80A01H501U"));
    c.set(F::ProvRes, QStringLiteral("RM"));
    c.set(F::Note, QStringLiteral("Consegnare il [DATE] alle 10"));
    c.set(F::Questioni, QStringLiteral("Saldo € 20,00"));
    c.set(F::Carta, QStringLiteral("4111111111111111"));
    return c;
}

// The entry time is a parameter so that the arrival line can also be checked with an empty time.
TVisita booking(const QString &time)
{
    namespace F = VisitaField;
    TVisita v;
    v.set(F::DataEnt, QStringLiteral("01/08/2024"));
    v.set(F::OraEnt, time);
    v.set(F::DataUsc, QStringLiteral("05/08/2024"));
    v.set(F::OraUsc, QStringLiteral("10:00"));
    v.set(F::Camera, QStringLiteral("12"));
    v.set(F::Adulti, QStringLiteral("2"));
    v.set(F::Bambini, QStringLiteral("1"));
    v.set(F::Giorni, QStringLiteral("4"));
    v.set(F::Cognome, QStringLiteral("Bianchi"));
    v.set(F::Nome, QStringLiteral("Giulia"));
    v.set(F::Sesso, QStringLiteral("F"));
    v.set(F::ProvNasc, QStringLiteral("MI"));
    v.set(F::Supplementi, QStringLiteral("Culla"));
    return v;
}

} // namespace

class TestCardPrints : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixed(kWhen); }
    void cleanup()
    {
        Clock::reset();
        PrintDialog::setHook(nullptr);
    }

    void guestCardLayout()
    {
        // Portrait, with a 190 by 277 printable area.
        Document doc = GuestOutput::print(textsOf(guest()), kWhen);
        QCOMPARE(doc.orientation(), Orientation::Portrait);
        QCOMPARE(doc.printableSize(), QSizeF(190, 277));
        const Item &title = item(doc, QStringLiteral("Titolo"));
        QVERIFY(near(title.rect, QRectF(1, 1, 188, 5.8)));
        QCOMPARE(title.fill, LightSteelBlue);
        QCOMPARE(title.text, QStringLiteral("SCHEDA ANAGRAFICA DEL CLIENTE"));
        QCOMPARE(title.font.pointSize, 9.0);
        QVERIFY(title.alignment & Qt::AlignHCenter);
        // Row n's box starts at 2 + 5n: row 1 at 7, row 12 at 62, row 30 at 152. Each box is 4.6
        // high, which leaves 0.4 between rows.
        const struct {
            int row;
            double top;
            const char *caption, *value;
        } rows[] = {{1, 7, "Cognome:", "Rossi"},
                    {2, 12, "Nome:", "Niccolò"},
                    {3, 17, "Tipo di alloggiato:", "Ospite singolo"},
                    {4, 22, "Codice fiscale:", "RSSNCC80A01H501U"},
                    {12, 62, "Prov.", "RM"},
                    {29, 147, "Note:", "Consegnare il [DATE] alle 10"},
                    {30, 152, "Questioni in sospeso:", "Saldo € 20,00"}};
        for (const auto &r : rows) {
            // Item names carry the row as two digits: row 1 gives Riga01, Didascalia01 and
            // Valore01.
            const QString n = QStringLiteral("%1").arg(r.row, 2, 10, QLatin1Char('0'));
            const Item &box = item(doc, QStringLiteral("Riga") + n);
            QVERIFY(near(box.rect, QRectF(1, r.top, 188, 4.6)));
            QVERIFY(box.framed);
            const Item &caption = item(doc, QStringLiteral("Didascalia") + n);
            // Caption and value sit 0.5 inside the box; the caption spans 2 to 39.8 and the value
            // 44 to 188, on either side of the divider at 42.
            QVERIFY(near(caption.rect, QRectF(2, r.top + 0.5, 37.8, 3.6)));
            QCOMPARE(caption.text, QString::fromUtf8(r.caption));
            const Item &value = item(doc, QStringLiteral("Valore") + n);
            QVERIFY(near(value.rect, QRectF(44, r.top + 0.5, 144, 3.6)));
            QCOMPARE(value.text, QString::fromUtf8(r.value));
            QCOMPARE(value.font.family, QStringLiteral("Arial"));
            QCOMPARE(value.font.pointSize, 7.0);
            QVERIFY(value.alignment & Qt::AlignLeft);
        }
        // The divider runs from the first box's top at 7 to the thirtieth box's bottom at 152 +
        // 4.6 = 156.6, a length of 149.6.
        QVERIFY(near(item(doc, QStringLiteral("Divisore")).rect, QRectF(42, 7, 0, 149.6)));
        const Item &foot = item(doc, QStringLiteral("Piede"));
        QVERIFY(near(foot.rect, QRectF(1, 160, 188, 5.8)));
        QCOMPARE(foot.fill, Gold);
        QCOMPARE(foot.font.pointSize, 8.0);
        QCOMPARE(foot.text, kNote);

        // One page; "[DATE]" in a note is the guest's text, printed as it stands.
        doc.prepare(kWhen.date());
        QCOMPARE(doc.pages().size(), 1);
        const QStringList texts = doc.pages().first().texts();
        // One title, thirty captions, thirty values and the footer make 62 texts, and none of them
        // is the card number.
        QCOMPARE(texts.size(), 1 + 60 + 1);
        QVERIFY(texts.contains(QStringLiteral("Consegnare il [DATE] alle 10")));
        QVERIFY(!texts.join(QString()).contains(QStringLiteral("4111")));

        // An empty card: thirty captions, thirty empty values, the note.
        Document blank = GuestOutput::print(textsOf(TCliente()), kWhen);
        // Each of the thirty values is empty, while the footer still carries the print time.
        for (int n = 1; n <= 30; ++n)
            QCOMPARE(item(blank, QStringLiteral("Valore%1").arg(n, 2, 10, QLatin1Char('0'))).text, QString());
        QCOMPARE(item(blank, QStringLiteral("Piede")).text, kNote);
    }

    void billLayout()
    {
        Bill b;
        b.title = QStringLiteral("Conto del cliente  "); // neither name nor surname on the card
        // Blanks around a line's date, description and amount are trimmed in the print: "
        // 14/08/2026" comes out as "14/08/2026". Index 0 prints as row 01 and index 29 as row 30.
        b.lines[0] = {QStringLiteral(" 14/08/2026"), QStringLiteral("Camera  "), QStringLiteral("12,50 "), QString()};
        b.lines[29] = {QStringLiteral("16/08/2026"), QStringLiteral("Ultima"), QStringLiteral("1,00"), QString()};
        b.total = QStringLiteral("13,50");
        Document doc = BillOutput::print(b, kWhen);
        // The title loses its trailing blanks.
        QCOMPARE(item(doc, QStringLiteral("Titolo")).text, QStringLiteral("Conto del cliente"));
        QVERIFY(near(item(doc, QStringLiteral("Intestazione")).rect, QRectF(1, 10, 188, 4.6)));
        const struct {
            const char *name;
            QRectF rect;
            const char *text;
            Qt::Alignment align;
        } texts[] = {
            {"IntestazioneData", {2, 10.5, 22, 3.6}, "DATA", Qt::AlignHCenter},
            {"IntestazioneDescrizione",
             {27, 10.5, 134.4, 3.6},
             "DESCRIZIONE SERVIZIO O CONSUMAZIONE",
             Qt::AlignHCenter},
            {"IntestazioneImporto", {165, 10.5, 22, 3.6}, "IMPORTO", Qt::AlignHCenter},
            {"Data01", {2, 15.5, 22, 3.6}, "14/08/2026", Qt::AlignHCenter},
            {"Descrizione01", {27, 15.5, 134.4, 3.6}, "Camera", Qt::AlignLeft},
            {"Importo01", {165, 15.5, 22, 3.6}, "12,50", Qt::AlignRight},
            {"Importo02", {165, 20.5, 22, 3.6}, "", Qt::AlignRight},
            {"Descrizione30", {27, 160.5, 134.4, 3.6}, "Ultima", Qt::AlignLeft},
            {"DidascaliaTotale", {138, 168.5, 22, 4}, "TOTALE: ", Qt::AlignRight},
            {"Totale", {164, 168, 23.8, 5}, "13,50", Qt::AlignRight},
        };
        for (const auto &t : texts) {
            const Item &i = item(doc, QString::fromLatin1(t.name));
            QVERIFY2(near(i.rect, t.rect), t.name);
            QCOMPARE(i.text, QString::fromUtf8(t.text));
            QVERIFY2(i.alignment & t.align, t.name);
        }
        QCOMPARE(item(doc, QStringLiteral("Totale")).font.pointSize, 9.0);
        QVERIFY(item(doc, QStringLiteral("Totale")).alignment & Qt::AlignVCenter);
        QVERIFY(near(item(doc, QStringLiteral("Riga30")).rect, QRectF(1, 160, 188, 4.6)));
        QVERIFY(near(item(doc, QStringLiteral("RiquadroTotale")).rect, QRectF(163, 168, 26, 5)));
        // Both column dividers run from the heading's top at 10 to the thirtieth row's bottom at
        // 160 + 4.6 = 164.6.
        QVERIFY(near(item(doc, QStringLiteral("DivisoreData")).rect, QRectF(25.5, 10, 0, 154.6)));
        QVERIFY(near(item(doc, QStringLiteral("DivisoreImporto")).rect, QRectF(163, 10, 0, 154.6)));
        QVERIFY(near(item(doc, QStringLiteral("Piede")).rect, QRectF(1, 179, 188, 5.8)));
        QCOMPARE(item(doc, QStringLiteral("Piede")).text, kNote);
        QCOMPARE(item(doc, QStringLiteral("Piede")).fill, Gold);
    }

    void bookingLayoutHasTwoIdenticalCopies()
    {
        // The second argument is the cancelled flag; with false, no cancellation mark is printed.
        Document doc = BookingOutput::print(textsOf(booking(QStringLiteral("15:00"))), false, kWhen);
        // The values printed on each copy, one per row: arrival, departure, room with adults,
        // children and days, name with sex, and the extras at index 15.
        const QStringList values = BookingOutput::printValues(textsOf(booking(QStringLiteral("15:00"))));
        QCOMPARE(values.at(0), QStringLiteral("Data: 01/08/2024   -   Ora: 15:00"));
        QCOMPARE(values.at(1), QStringLiteral("Data: 05/08/2024   -   Ora: 10:00"));
        QCOMPARE(values.at(2), QStringLiteral("12   -   Adulti: 2   -   Bambini: 1   -   Giorni: 4"));
        QCOMPARE(values.at(3), QStringLiteral("Bianchi Giulia   -   Sesso: F"));
        QCOMPARE(values.at(15), QStringLiteral("Culla"));
        // With an empty time, the time label stays and nothing follows it.
        QCOMPARE(BookingOutput::printValues(textsOf(booking(QString()))).at(0),
                 QStringLiteral("Data: 01/08/2024   -   Ora: "));

        // Every item of the guest's copy has a twin in the lodging's copy, 108 mm lower.
        int twins = 0;
        // For every item whose name holds "Cliente", the item with "Struttura" in its place must
        // sit exactly 108 lower. Their texts must match too, except for the copy tags, which name
        // their own copy.
        for (const Band &band : doc.bands())
            for (const Item &i : band.items) {
                if (!i.name.contains(QLatin1String("Cliente")))
                    continue;
                QString other = i.name;
                other.replace(QLatin1String("Cliente"), QLatin1String("Struttura"));
                const Item &t = item(doc, other);
                QVERIFY2(near(t.rect, i.rect.translated(0, 108)), qPrintable(i.name));
                if (!i.name.startsWith(QLatin1String("Copia")))
                    QCOMPARE(t.text, i.text);
                ++twins;
            }
        // That makes 51 pairs: the title, sixteen rows of box, caption and value, the divider and
        // the copy tag.
        QCOMPARE(twins, 1 + 16 * 3 + 1 + 1);
        // The booking is not cancelled, so neither mark exists and neither was counted.
        QVERIFY(!doc.item(QStringLiteral("DisdettaCliente")) && !doc.item(QStringLiteral("DisdettaStruttura")));
        // A cancelled booking says so on both copies, beside the copy's tag.
        Document cancelled = BookingOutput::print(textsOf(booking(QStringLiteral("15:00"))), true, kWhen);
        // The marks sit at 89 and 89 + 108 = 197, on the left side of the row whose right side
        // holds the copy tag at 109.
        for (double top : {89.0, 197.0}) {
            const Item &mark =
                item(cancelled, top < 100 ? QStringLiteral("DisdettaCliente") : QStringLiteral("DisdettaStruttura"));
            QVERIFY(near(mark.rect, QRectF(1, top, 80, 5.8)));
            QCOMPARE(mark.text, QStringLiteral("PRENOTAZIONE DISDETTA"));
            QVERIFY(mark.framed && mark.font.bold);
        }
        QVERIFY(near(item(doc, QStringLiteral("TitoloCliente")).rect, QRectF(1, 1, 188, 5.8)));
        QCOMPARE(item(doc, QStringLiteral("TitoloStruttura")).text,
                 QStringLiteral("SCHEDA RIEPILOGATIVA ARRIVO E PARTENZA CLIENTE"));
        QVERIFY(near(item(doc, QStringLiteral("RigaCliente01")).rect, QRectF(1, 7, 188, 4.6)));
        // Row 16 of the lodging copy: 7 + 15 × 5 + 108 = 190.
        QVERIFY(near(item(doc, QStringLiteral("RigaStruttura16")).rect, QRectF(1, 190, 188, 4.6)));
        QCOMPARE(item(doc, QStringLiteral("DidascaliaCliente04")).text, QStringLiteral("Cognome e nome Cliente:"));
        QVERIFY(near(item(doc, QStringLiteral("ValoreStruttura16")).rect, QRectF(44, 190.5, 144, 3.6)));
        // From 7 down to 86.6, the bottom of row 16 at 82 + 4.6.
        QVERIFY(near(item(doc, QStringLiteral("DivisoreCliente")).rect, QRectF(42, 7, 0, 79.6)));
        const Item &tag = item(doc, QStringLiteral("CopiaCliente"));
        QVERIFY(near(tag.rect, QRectF(109, 89, 80, 5.8)));
        QCOMPARE(tag.text, QStringLiteral("COPIA PER CLIENTE"));
        QCOMPARE(tag.fill, LightSteelBlue);
        QVERIFY(near(item(doc, QStringLiteral("CopiaStruttura")).rect, QRectF(109, 197, 80, 5.8)));
        QCOMPARE(item(doc, QStringLiteral("CopiaStruttura")).text, QStringLiteral("COPIA PER STRUTTURA RICETTIVA"));
        // A cut line across the full 190 width at 102, between the two copies.
        QVERIFY(near(item(doc, QStringLiteral("Taglio")).rect, QRectF(0, 102, 190, 0)));
        // A single footer at 270 for the whole page, below both copies.
        QVERIFY(near(item(doc, QStringLiteral("Piede")).rect, QRectF(1, 270, 188, 5.8)));
        QCOMPARE(item(doc, QStringLiteral("Piede")).text, kNote);
        doc.prepare(kWhen.date());
        QCOMPARE(doc.pages().size(), 1);
    }

    // Each print through its screen: the print dialog, a PDF read back, the screen closed after.
    void guestCardPrintsTheScreen()
    {
        TempProgramFolder dir;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("scheda.pdf"));
        // Counts how often the print dialog is offered; one press must offer it exactly once.
        int offered = 0;
        PrintDialog::setHook([&](QPrinter &p) {
            ++offered;
            p.setOutputFileName(pdf);
            return true;
        });
        TfrmClienti card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Letters the record cannot hold print as typed: the print reads the screen, not a record.
        TestKeys::type(card.txtCognome, QStringLiteral("  Łukaszewicz  "));
        TestKeys::type(card.txtNome, QStringLiteral("Niccolò Şahin"));
        TestKeys::type(card.txtNote, QStringLiteral("Allergia & intolleranze"));
        bool closed = false;
        QString caption;
        // Any modal other than the print screen is closed so the click cannot hang on it. In the
        // print screen Stampa is pressed, and the screen must already have closed itself before
        // reject() makes sure it is shut.
        whenModalOpens([&](QWidget *m) {
            auto *d = qobject_cast<TfrmStampaClienti *>(m);
            if (!d) {
                m->close();
                return;
            }
            caption = d->windowTitle();
            QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            closed = !d->isVisible();
            d->reject();
        });
        QTest::mouseClick(card.cmdStampa, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral(" Stampa scheda corrente"));
        QVERIFY(closed);
        QCOMPARE(offered, 1);
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("SCHEDA ANAGRAFICA DEL CLIENTE")), qPrintable(text));
        // The trailing newline requires that nothing but the name follows the caption on that
        // line.
        QVERIFY(text.contains(QStringLiteral("Cognome: Łukaszewicz\n")));
        QVERIFY(text.contains(QStringLiteral("Nome: Niccolò Şahin\n")));
        QVERIFY(text.contains(QStringLiteral("Note: Allergia & intolleranze")));
        QVERIFY(text.contains(QStringLiteral("Questioni in sospeso:")));
        QVERIFY(text.contains(kNote));
    }

    void billPrintsThePanel()
    {
        TempProgramFolder dir;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("conto.pdf"));
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return true;
        });
        TfrmClienti card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        TestKeys::type(card.txtNome, QStringLiteral("Giulia"));
        TestKeys::type(card.txtCognome, QStringLiteral("Bianchi"));
        QTest::mouseClick(card.btnConto, Qt::LeftButton);
        card.conto->txtData[0]->setText(QStringLiteral("14/08/2026"));
        card.conto->txtDesc[0]->setText(QStringLiteral("Caffè al bar"));
        card.conto->txtPrezzo[0]->setText(QStringLiteral("12,50"));
        card.conto->txtDesc[2]->setText(QStringLiteral("Cena di Ferragosto"));
        card.conto->txtPrezzo[2]->setText(QStringLiteral("1"));
        card.conto->txtAcconto->setText(QStringLiteral("10,00"));
        bool closed = false;
        whenModalOpens([&](QWidget *m) {
            auto *d = qobject_cast<TfrmStampaConto *>(m);
            if (!d) {
                m->close();
                return;
            }
            QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            closed = !d->isVisible();
            d->reject();
        });
        QTest::mouseClick(card.conto->cmdStampaConto, Qt::LeftButton);
        QVERIFY(closed);
        const QString text = pdfText(pdf);
        // The title puts the name before the surname, both taken from the card's fields.
        QVERIFY2(text.contains(QStringLiteral("Conto del cliente Giulia Bianchi")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("DATA DESCRIZIONE SERVIZIO O CONSUMAZIONE IMPORTO")));
        QVERIFY(text.contains(QStringLiteral("14/08/2026 Caffè al bar 12,50")));
        QVERIFY(text.contains(QStringLiteral("Cena di Ferragosto 1")));
        QVERIFY(text.contains(QStringLiteral("TOTALE: 13,50"))); // computed when the button was pressed
        // The deposit paid and what it leaves, so the bill never reads as all still due.
        QVERIFY2(text.contains(QStringLiteral("ACCONTO VERSATO: 10,00")), qPrintable(text));
        // The 10,00 deposit taken from the 13,50 total leaves 3,50.
        QVERIFY(text.contains(QStringLiteral("DA SALDARE: 3,50")));
        QVERIFY(text.contains(kNote));
    }

    void billHeaderFromTheStructure()
    {
        // Only what the structure's data holds is printed.
        Structure::Data s;
        // A default Data gives no lines; with only the name and the town, it gives two.
        QCOMPARE(Structure::headerLines(s), QStringList());
        s.denominazione = QStringLiteral("B&B Il Faro");
        s.comune = QStringLiteral("Camogli");
        QCOMPARE(Structure::headerLines(s), (QStringList{QStringLiteral("B&B Il Faro"), QStringLiteral("Camogli")}));
        s.indirizzo = QStringLiteral("Via al Porto 3");
        s.cap = QStringLiteral("16032");
        s.provincia = QStringLiteral("GE");
        s.partitaIva = QStringLiteral("01234567897");
        // Postcode, town and province share one line, and the VAT number gets its label.
        const QStringList header{QStringLiteral("B&B Il Faro"), QStringLiteral("Via al Porto 3"),
                                 QStringLiteral("16032 Camogli (GE)"), QStringLiteral("P.IVA 01234567897")};
        QCOMPARE(Structure::headerLines(s), header);

        // Above the bill, which moves down by as much and still ends on its page.
        Bill b;
        b.header = header;
        b.total = QStringLiteral("0,00");
        Document doc = BillOutput::print(b, kWhen);
        QCOMPARE(item(doc, QStringLiteral("Struttura01")).text, QStringLiteral("B&B Il Faro"));
        QCOMPARE(item(doc, QStringLiteral("Struttura04")).text, QStringLiteral("P.IVA 01234567897"));
        // Without a header the title sits at 1, so dy is how far the header pushes everything
        // down; rows and footer move by the same dy.
        const double dy = item(doc, QStringLiteral("Titolo")).rect.top() - 1;
        QVERIFY(item(doc, QStringLiteral("Struttura04")).rect.bottom()
                < item(doc, QStringLiteral("Titolo")).rect.top());
        QVERIFY(near(item(doc, QStringLiteral("Riga01")).rect, QRectF(1, 15 + dy, 188, 4.6)));
        QVERIFY(near(item(doc, QStringLiteral("Piede")).rect, QRectF(1, 179 + dy, 188, 5.8)));
        // The footer's bottom, 179 + dy + 5.8, must still lie within the 277 printable height.
        QVERIFY(item(doc, QStringLiteral("Piede")).rect.bottom() <= doc.printableSize().height());

        // Printed from the bill panel: read from Struttura.ini at the print; none without it.
        TempProgramFolder dir;
        // There is no Struttura.ini in this folder yet, so there is no header; the file is saved
        // next and read when the bill prints.
        QCOMPARE(Structure::billHeader(), QStringList());
        QVERIFY(Structure::save(dir.file(QStringLiteral("Struttura.ini")), s));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("conto.pdf"));
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return true;
        });
        TfrmClienti card;
        card.show();
        TestKeys::type(card.txtCognome, QStringLiteral("Bianchi"));
        QTest::mouseClick(card.btnConto, Qt::LeftButton);
        card.conto->txtDesc[0]->setText(QStringLiteral("Camera"));
        card.conto->txtPrezzo[0]->setText(QStringLiteral("90"));
        // Presses Stampa in the bill's print screen, then closes whatever modal is still open.
        whenModalOpens([](QWidget *m) {
            if (auto *d = qobject_cast<TfrmStampaConto *>(m))
                QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            if (m->isVisible())
                m->close();
        });
        QTest::mouseClick(card.conto->cmdStampaConto, Qt::LeftButton);
        PrintDialog::setHook(nullptr);
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        // The four header lines come in order, each on its own line of the page, and before the
        // bill title.
        QVERIFY2(text.contains(QStringLiteral("B&B Il Faro\nVia al Porto 3\n16032 Camogli (GE)\nP.IVA 01234567897\n")),
                 qPrintable(text));
        QVERIFY(text.indexOf(QStringLiteral("P.IVA")) < text.indexOf(QStringLiteral("Conto del cliente")));
        QVERIFY(text.contains(QStringLiteral("Camera 90")));
    }

    void bookingPrintsTwoCopies()
    {
        TempProgramFolder dir;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("visita.pdf"));
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return true;
        });
        TfrmRegistro card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Fills the card from the record, then replaces the surname with one the record cannot
        // hold, so the print must read the screen; the cancelled box is also ticked.
        card.fromRecord(booking(QStringLiteral("15:00")));
        card.txtCognome->clear();
        TestKeys::type(card.txtCognome, QStringLiteral("Łukaszewicz"));
        card.chkDisdetta->setChecked(true);
        bool closed = false;
        whenModalOpens([&](QWidget *m) {
            auto *d = qobject_cast<TfrmStampaVisita *>(m);
            if (!d) {
                m->close();
                return;
            }
            QTest::mouseClick(d->btnStampa, Qt::LeftButton);
            closed = !d->isVisible();
            d->reject();
        });
        QTest::mouseClick(card.cmdStampa, Qt::LeftButton);
        QVERIFY(closed);
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        // Both copies carry the title, the arrival, the name and the cancellation mark, while the
        // print-time footer appears only once.
        QCOMPARE(text.count(QStringLiteral("SCHEDA RIEPILOGATIVA ARRIVO E PARTENZA CLIENTE")), 2);
        QCOMPARE(text.count(QStringLiteral("Arrivo: Data: 01/08/2024 - Ora: 15:00")), 2);
        QCOMPARE(text.count(QStringLiteral("Cognome e nome Cliente: Łukaszewicz Giulia - Sesso: F")), 2);
        QCOMPARE(text.count(QStringLiteral("PRENOTAZIONE DISDETTA")), 2);
        QVERIFY(text.indexOf(QStringLiteral("COPIA PER CLIENTE"))
                < text.indexOf(QStringLiteral("COPIA PER STRUTTURA RICETTIVA")));
        QCOMPARE(text.count(kNote), 1);
    }

    void cancelledOrFailedPrint()
    {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("x.pdf"));
        MessageRecorder msgs;
        // Cancelled: nothing printed, no message, the screen closes.
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return false;
        });
        {
            TfrmStampaVisita d;
            d.setCard(textsOf(booking(QStringLiteral("15:00"))), false);
            d.show();
            QTest::mouseClick(d.btnStampa, Qt::LeftButton);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(msgs.count(), 0);
        // A printer that cannot take the job: the operator is told, the screen closes.
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(out.filePath(QStringLiteral("no/such/folder/x.pdf")));
            return true;
        });
        TfrmStampaClienti d;
        d.show();
        QTest::mouseClick(d.btnStampa, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastKind(), Msg::Kind::Warning);
        QCOMPARE(msgs.lastText(), ReportPrinter::failureText());
        // Annulla closes without printing.
        int offered = 0;
        // Returns true on every call, so a count still at 0 shows that Annulla never reached the
        // dialog.
        PrintDialog::setHook([&](QPrinter &) { return bool(++offered); });
        TfrmStampaConto c;
        QCOMPARE(c.windowTitle(), QStringLiteral(" Stampa conto cliente"));
        c.show();
        QTest::mouseClick(c.btnAnnulla, Qt::LeftButton);
        QVERIFY(!c.isVisible());
        QCOMPARE(offered, 0);
    }
};

QTEST_MAIN(TestCardPrints)
#include "tst_card_prints.moc"
