// Takes the pictures of the README: run under a display (Xvfb is fine) from the build folder.
//   tools/screenshot <output folder>
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/Guida.h"
#include "app/Password.h"
#include "app/Screens.h"
#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "base/RecordFile.h"
#include "base/TextField.h"
#include "billing/BillPanel.h"
#include "billing/PriceList.h"
#include "billing/Prodotti.h"
#include "bookings/EntratiOggi.h"
#include "bookings/Registro.h"
#include "bookings/Tableau.h"
#include "bookings/TableauReport.h"
#include "codes/CodeTables.h"
#include "compliance/IstatScreen.h"
#include "compliance/SchedineScreen.h"
#include "guests/AllegaCartella.h"
#include "guests/Cartella.h"
#include "guests/Clienti.h"
#include "platform/Clock.h"
#include "records/Visita.h"
#include "records/VisitaExtra.h"
#include "report/ReportPrinter.h"
#include "structure/Struttura.h"
#include "structure/StrutturaScreen.h"

#include "billing/Bill.h"
#include "billing/StampaConto.h"
#include "bookings/BookingOutput.h"
#include "guests/ExpClienti.h"
#include "guests/GuestOutput.h"
#include "records/Cliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

// A screen at the size it opens with (sub-screens have fixed sizes).
static void shootAsIs(QWidget *w, const QString &file)
{
    // The widget is shown at whatever size it already has. Twenty passes of the event loop let
    // layout and painting settle before the grab.
    w->show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // grab() paints the widget into a pixmap, and save() picks the image format from the file's
    // suffix, so every name passed in ends in .png.
    w->grab().save(file);
    // Hidden again, unlike shoot, which leaves its widget shown.
    w->hide();
}
#include <QMouseEvent>

#include <random>

// A coded field as its code table fills it: the table's own description, its code and, for a
// municipality, its province.
static void pick(Codes::Table table, const QString &code, QLineEdit *field, QLabel *codeLabel,
                 QLineEdit *province = nullptr)
{
    // If the code is not found, this default entry is what the description, code and province
    // boxes receive.
    Codes::PickedEntry entry;
    if (table == Codes::Table::Comuni) {
        // Municipalities have a lookup of their own that returns an optional, and an unknown code
        // falls back to the default entry instead of failing.
        entry = Codes::municipalityByCode(code).value_or(Codes::PickedEntry{});
    } else {
        // Other tables are scanned line by line for the code followed by a space, so "17" matches
        // a line starting "17 " but not one starting "170". If several lines match, the last one
        // wins.
        for (const QString &line : Codes::lines(table))
            if (line.startsWith(code + u' '))
                entry = Codes::splitEntry(table, line);
    }
    field->setText(entry.description);
    codeLabel->setText(entry.code);
    // Only municipality fields pass a province box; for the others the entry's province is
    // dropped.
    if (province)
        province->setText(entry.province);
}

// Every main window is shot at 1280 by 820, so those pictures share one size. The widget stays
// shown, and the caller hides it when done.
static void shoot(QWidget *w, const QString &file)
{
    // showNormal leaves any maximised or minimised state, which would otherwise override the size
    // set next.
    w->showNormal();
    w->resize(1280, 820);
    // One pass applies the resize before the settling loop below.
    QApplication::processEvents();
    QTimer::singleShot(300, [] {});
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    w->grab().save(file);
}

// Screens built once by Screens::createAll are filled with sample text and shot in turn. Blocks
// that write data files first point ProgramFolder at a QTemporaryDir, so those files land where
// the directory removes them at the block's end. Where dates matter they also fix the clock, so
// each screen's "today" matches the sample dates on every run. main returns without app.exec(), so
// the event loop only ever runs through the processEvents calls.
int main(int argc, char *argv[])
{
    // The QApplication has to exist before any widget is created, so it comes first.
    QApplication app(argc, argv);
    // The mouse away from every screen: no button is shown hovered, no hint fills an info bar.
    QCursor::setPos(-1000, -1000);
    // With no argument the pictures go to the current folder. fromLocal8Bit reads the path in the
    // system's encoding.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // mkpath also creates missing parent folders, and it succeeds when the folder already exists.
    QDir().mkpath(out);
    // All shared screens are built here, before any Screens accessor below is used; destroyAll at
    // the end pairs with this call.
    Screens::createAll();
    shoot(Screens::menu(), out + QStringLiteral("/menu.png"));
    // Hidden after its shot, since shoot leaves windows shown.
    Screens::menu()->hide();

    Screens::guests()->show();
    Screens::guests()->txtCognome->setText(QStringLiteral("Bianchi"));
    Screens::guests()->txtNome->setText(QStringLiteral("Giulia"));
    Screens::guests()->txtSesso->setEditText(QStringLiteral("2) F"));
    Screens::guests()->txtCodFisc->setText(QStringLiteral("BNCGLI85M41F205X"));
    // g is the same widget the surrounding lines reach through Screens::guests(); it only shortens
    // the pick calls.
    TfrmClienti *g = Screens::guests();
    // pick fills each coded field the way its table would, so the description, code and province
    // come from the code tables. The same codes recur in Giulia's row of the police register
    // below.
    pick(Codes::Table::Tipo, QStringLiteral("17"), g->txtTipo, g->txtCodTipo);
    Screens::guests()->txtDataNasc->setText(QStringLiteral("01/08/1985"));
    pick(Codes::Table::Comuni, QStringLiteral("403015146"), g->txtComuneNasc, g->txtCodComuneNasc, g->txtProvNasc);
    pick(Codes::Table::Stati, QStringLiteral("100000100"), g->txtStatoNasc, g->txtCodStatoNasc);
    pick(Codes::Table::Stati, QStringLiteral("100000100"), g->txtCittadinanza, g->txtCodCittadinanza);
    Screens::guests()->txtVia->setText(QStringLiteral("Via dei Mille 12"));
    Screens::guests()->txtCap->setText(QStringLiteral("20129"));
    pick(Codes::Table::Comuni, QStringLiteral("403015146"), g->txtComuneRes, g->txtCodComuneRes, g->txtProvRes);
    pick(Codes::Table::Stati, QStringLiteral("100000100"), g->txtStatoRes, g->txtCodStatoRes);
    pick(Codes::Table::Documenti, QStringLiteral("IDELE"), g->txtTipoDoc, g->txtCodTipoDoc);
    Screens::guests()->txtNumDoc->setText(QStringLiteral("CA12345AB"));
    pick(Codes::Table::Comuni, QStringLiteral("403015146"), g->txtLuogoRil, g->txtCodLuogoRil);
    Screens::guests()->txtDataRil->setText(QStringLiteral("10/02/2022"));
    Screens::guests()->txtDataSca->setText(QStringLiteral("01/08/2033"));
    Screens::guests()->txtCellulare->setText(QStringLiteral("333 1234567"));
    Screens::guests()->txtEmail->setText(QStringLiteral("giulia.bianchi@esempio.it"));
    Screens::guests()->txtTariffa->setText(QStringLiteral("Alta stagione"));
    Screens::guests()->txtTipologia->setEditText(QStringLiteral("Matrimoniale"));
    Screens::guests()->txtFormula->setEditText(QStringLiteral("Mezza pensione"));
    Screens::guests()->txtServizi->setText(QStringLiteral("Parcheggio, culla"));
    Screens::guests()->txtNote->setText(QStringLiteral("Arrivo previsto in serata"));
    Screens::guests()->lblPosizione->setText(QStringLiteral("12"));
    // The info bar's text is set by hand, because with the mouse parked off screen no hover hint
    // fills it.
    Screens::guests()->panInfo->setText(QStringLiteral("Salva la scheda corrente in archivio."));
    shoot(Screens::guests(), out + QStringLiteral("/clienti.png"));

    // clang-format off
    const QStringList bill[] = {{"14/08/2026", "Camera matrimoniale, mezza pensione", "180,00"},
                                {"14/08/2026", "Parcheggio coperto", "12,00"},
                                {"15/08/2026", "Camera matrimoniale, mezza pensione", "180,00"},
                                {"15/08/2026", "Cena di Ferragosto (2 persone)", "95,00"},
                                {"15/08/2026", "Vino della casa", "18,50"},
                                {"16/08/2026", "Escursione in barca", "70,00"},
                                // clang-format on
                                {"16/08/2026", "Caffè e aperitivo al bar", "7,25"}};
    // Seven rows, one per entry of bill, so the card's bill needs at least seven rows of fields.
    for (int i = 0; i < 7; ++i) {
        Screens::guests()->conto->txtData[i]->setText(bill[i][0]);
        Screens::guests()->conto->txtDesc[i]->setText(bill[i][1]);
        Screens::guests()->conto->txtPrezzo[i]->setText(bill[i][2]);
    }
    Screens::guests()->conto->txtAcconto->setText(QStringLiteral("200,00"));
    // The bill is opened only after its rows are filled, with the name and surname shown on the
    // card, so the next picture of the same window shows it filled.
    Screens::guests()->conto->open(QStringLiteral("Giulia"), QStringLiteral("Bianchi"));
    Screens::guests()->panInfo->setText(QStringLiteral("Calcola il totale del conto allo stato attuale."));
    // This is the same window as clienti.png, now with the bill open and another hint in the info
    // bar.
    shoot(Screens::guests(), out + QStringLiteral("/conto.png"));
    // The card is hidden but keeps its text, and its fields and bill are read again later for the
    // printed forms.
    Screens::guests()->hide();

    // The police guest report of one day, over a register of its own.
    {
        // register_ removes its folder and files when the block ends, after the screen that reads
        // them has been deleted.
        QTemporaryDir register_;
        // From here ProgramFolder::file resolves inside the temporary folder, so Registro.pro is
        // created there.
        ProgramFolder::setForTests(register_.path());
        // Fixed at the guests' arrival day, so the report's day is 14/08/2026 on every run.
        Clock::setFixed(QDateTime(QDate(2026, 8, 14), QTime(9, 0)));
        namespace F = VisitaField;
        // clang-format off
        const QStringList guests[] = {
            // type, room, surname, name, sex, born, municipality, province, state, citizenship, document, number, issued
            {"17", "12", "Bianchi", "Giulia", "2", "01/08/1985", "403015146", "MI", "100000100", "100000100", "IDELE", "CA12345AB", "403015146"},
            {"19", "12", "Bianchi", "Marco", "1", "12/05/1983", "412058091", "RM", "100000100", "100000100", "", "", ""},
            {"19", "12", "Bianchi", "Sofia", "2", "03/03/2016", "403015146", "MI", "", "100000100", "", "", ""},
            {"16", "7", "Müller", "Jürgen", "1", "02/11/1975", "", "", "100000216", "100000216", "PASOR", "C01X00T47", "100000216"},
            {"18", "20", "Ferrari", "Luca", "1", "21/09/1990", "401001272", "TO", "100000100", "100000100", "IDENT", "AY7654321", ""},
            {"20", "20", "Conti", "Elena", "", "30/02/1992", "401001272", "TO", "100000100", "100000100", "", "", ""},
            {"16", "3", "Dubois", "Hélène", "2", "15/06/1979", "", "", "100000215", "", "PASOR", "19AB12345", "100000215"},
            // clang-format on
        };
        QByteArray all;
        for (const QStringList &g : guests) {
            // Each record starts zero-filled at the register's fixed length. TextField::write then
            // puts each value at its field's place.
            QByteArray r(TVisita::Size, '\0');
            // Same order as the columns listed above guests, so fields[i] receives g[i].
            const FieldSpec fields[] = {F::CodTipo,      F::Camera,          F::Cognome,       F::Nome,
                                        F::CodSesso,     F::DataNasc,        F::CodComuneNasc, F::ProvNasc,
                                        F::CodStatoNasc, F::CodCittadinanza, F::CodTipoDoc,    F::NumDoc,
                                        F::CodLuogoRil};
            // Each guest row has 13 values, one per entry of fields.
            for (int i = 0; i < 13; ++i)
                TextField::write(r.data(), fields[i], g[i]);
            // Every guest gets the same stay: in on 14/08, out on 18/08, Giorni 04, Disdetta No.
            TextField::write(r.data(), F::DataEnt, QStringLiteral("14/08/2026"));
            TextField::write(r.data(), F::DataUsc, QStringLiteral("18/08/2026"));
            TextField::write(r.data(), F::Giorni, QStringLiteral("04"));
            TextField::write(r.data(), F::Disdetta, QStringLiteral("No"));
            all += r;
        }
        // The records are written back to back, exactly as built, with nothing between them.
        QFile reg(ProgramFolder::file(QStringLiteral("Registro.pro")));
        if (reg.open(QIODevice::WriteOnly))
            reg.write(all);
        reg.close();
        // Parented to the bookings screen, and deleted by hand before register_ goes away.
        auto *schedine = new TfrmSchedine(Screens::bookings());
        schedine->show();
        // shoot resizes it to the common 1280 by 820.
        shoot(schedine, out + QStringLiteral("/schedine.png"));
        delete schedine;
        // The clock is released before the block ends; the next fixed date is set just before the
        // arrivals records are written.
        Clock::reset();
        ProgramFolder::setForTests(QString());
    }
    // The user guide's pictures: the login, the price list and the guest card's sub-screens.
    Screens::password()->txtPassword->setText(QStringLiteral("sottobicchiere"));
    // The login window keeps its own size.
    shootAsIs(Screens::password(), out + QStringLiteral("/password.png"));
    // Shown before its fields are filled; shootAsIs shows it again and hides it after the grab.
    Screens::changePassword()->show();
    Screens::changePassword()->txtPasswordOld->setText(QStringLiteral("sottobicchiere"));
    Screens::changePassword()->txtPasswordNew->setText(QStringLiteral("Camere2026"));
    Screens::changePassword()->txtConferma->setText(QStringLiteral("Camere2026"));
    shootAsIs(Screens::changePassword(), out + QStringLiteral("/cambiapassword.png"));

    // folder lives until main returns. The later blocks repoint ProgramFolder at folders of their
    // own.
    QTemporaryDir folder;
    ProgramFolder::setForTests(folder.path());
    // QSaveFile writes to a temporary file and replaces PriceList::path() only on commit, so the
    // file never holds a half-written list.
    QSaveFile list(PriceList::path());
    list.open(QIODevice::WriteOnly);
    // Nine lines, each a description and a price with a decimal comma, turned into the file's
    // format by PriceList::encode.
    list.write(PriceList::encode({PriceList::makeLine(u"Camera singola, pernottamento e colazione", u"65,00"),
                                  PriceList::makeLine(u"Camera doppia, pernottamento e colazione", u"95,00"),
                                  PriceList::makeLine(u"Camera matrimoniale, mezza pensione", u"180,00"),
                                  PriceList::makeLine(u"Supplemento letto aggiunto", u"25,00"),
                                  PriceList::makeLine(u"Parcheggio coperto (al giorno)", u"12,00"),
                                  PriceList::makeLine(u"Cena fuori pensione", u"30,00"),
                                  PriceList::makeLine(u"Vino della casa (bottiglia)", u"18,50"),
                                  PriceList::makeLine(u"Caffè", u"1,20"),
                                  PriceList::makeLine(u"Escursione in barca", u"35,00")}));
    list.commit();
    // Shot after the commit, once the list file is in place.
    shoot(Screens::priceList(), out + QStringLiteral("/prodotti.png"));
    Screens::priceList()->hide();

    // Parented to the guest card, but built and deleted here instead of being kept by Screens.
    auto *allega = new TfrmAllegaCartella(Screens::guests());
    // Two parallel lists, file names first and then descriptions, matched by position. Each ends
    // with an empty third entry.
    allega->setFiles(
        {{QStringLiteral("Carta identità Bianchi Giulia.pdf"), QStringLiteral("Contratto.2026.08.pdf"), QString()},
         {QStringLiteral("Carta di identità, fronte e retro"), QStringLiteral("Contratto di soggiorno firmato"),
          QString()}});
    shootAsIs(allega, out + QStringLiteral("/allega.png"));
    delete allega;
    auto *cartella = new TfrmCartella(Screens::guests());
    // Same position as the guest card's lblPosizione.
    cartella->setPosition(QStringLiteral("12"));
    shootAsIs(cartella, out + QStringLiteral("/cartella.png"));
    delete cartella;
    auto *guida = new TfrmGuida(Screens::menu());
    guida->showTopic(HelpTopic::general());
    shootAsIs(guida, out + QStringLiteral("/guida.png"));
    delete guida;

    // The day's arrivals, over a few bookings of a fixed day.
    Clock::setFixed(QDateTime(QDate(2026, 8, 14), QTime(10, 30)));
    {
        // A RecordFile of TVisita::Size records. The braces end its life before the arrivals
        // screen is built.
        RecordFile bookings(registroPath(), TVisita::Size);
        bookings.open();
        // clang-format off
        const QStringList stays[] = {{"14/08/2026", "15:00", "12 - Vista mare", "03", "Bianchi", "Giulia", "17/08/2026", "333 1234567"},
                                     {"14/08/2026", "18:30", "5", "02", "Rossi", "Mario", "16/08/2026", "347 7654321"},
                                     {"14/08/2026", "", "Bungalow 3", "07", "Esposito", "Anna", "21/08/2026", "320 1112223"}};
        // clang-format on
        for (const QStringList &v : stays) {
            // Each value goes in through TVisita::set, and the finished bytes are appended as one
            // record.
            TVisita r;
            r.set(VisitaField::DataEnt, v[0]);
            // The third stay has an empty arrival time and a room name that is not a number, so
            // the picture shows both cases.
            r.set(VisitaField::OraEnt, v[1]);
            r.set(VisitaField::Camera, v[2]);
            r.set(VisitaField::Giorni, v[3]);
            r.set(VisitaField::Cognome, v[4]);
            r.set(VisitaField::Nome, v[5]);
            r.set(VisitaField::DataUsc, v[6]);
            r.set(VisitaField::Cellulare, v[7]);
            r.set(VisitaField::Disdetta, QStringLiteral("No"));
            bookings.append(r.bytes.data());
        }
    }
    // Built after its records exist and shot at its own size.
    auto *arrivi = new TfrmEntratiOggi(Screens::bookings());
    shootAsIs(arrivi, out + QStringLiteral("/entratioggi.png"));
    delete arrivi;
    Clock::reset();
    ProgramFolder::setForTests(QString());

    // The tableau over a register of its own: a summer fortnight of a small house, with one
    // room given twice and a booking whose departure was mistyped.
    {
        QTemporaryDir dir;
        ProgramFolder::setForTests(dir.path());
        // The generated stays are placed around this day.
        const QDate today(2026, 8, 12);
        Clock::setFixed(QDateTime(today, QTime(10, 0)));
        const QStringList rooms = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",          "10",
                                   "11", "12", "14", "15", "21", "22", "23", "24", "Dependance", "Suite"};
        const QStringList guests = {"Rossi Mario",    "Bianchi Giulia", "Ferrari Luca",  "Esposito Anna",
                                    "Romano Paolo",   "Colombo Sara",   "Ricci Marco",   "Marino Elena",
                                    "Greco Davide",   "Bruno Chiara",   "Gallo Matteo",  "Conti Laura",
                                    "De Luca Pietro", "Costa Marta",    "Moretti Ugo",   "Müller Jürgen",
                                    "Dubois Hélène",  "Smith John",     "Fontana Irene", "Santoro Carlo"};
        // The fixed seed matters because std::mt19937's sequence is set by the C++ standard, so
        // every run builds the same bookings and the same picture.
        std::mt19937 rng(16);
        QByteArray all;
        // Each call adds one booking. The random values are drawn one per statement, in a fixed
        // order, which keeps the sequence the same from run to run.
        auto add = [&](const QString &room, const QDate &in, const QDate &out, const QString &who) {
            QByteArray r(TVisita::Size, '\0');
            namespace F = VisitaField;
            TextField::write(r.data(), F::Camera, room);
            TextField::write(r.data(), F::DataEnt, Dates::format(in));
            TextField::write(r.data(), F::DataUsc, Dates::format(out));
            // The last word is the name and the rest is the surname: "De Luca Pietro" gives
            // Cognome "De Luca" and Nome "Pietro".
            TextField::write(r.data(), F::Cognome, who.section(u' ', 0, -2));
            TextField::write(r.data(), F::Nome, who.section(u' ', -1));
            // Adulti is 1 to 3 and Bambini is 0 or 1.
            TextField::write(r.data(), F::Adulti, QString::number(1 + rng() % 3));
            TextField::write(r.data(), F::Bambini, QString::number(rng() % 2));
            // rng() % 8 gives 0 to 7, so rates run from 70 to 140 in steps of 10.
            TextField::write(r.data(), F::Tariffa, QStringLiteral("%1 euro a notte").arg(70 + 10 * (rng() % 8)));
            // 1000000 plus 0 to 8999998 gives 1000000 to 9999998, always seven digits.
            TextField::write(r.data(), F::Cellulare, QStringLiteral("333 %1").arg(1000000 + rng() % 8999999));
            TextField::write(r.data(), F::Disdetta, QStringLiteral("No"));
            all += r;
        };
        for (const QString &room : rooms) {
            // Each room's first stay begins 4 to 8 days before today: -8 plus 0 to 4.
            QDate d = today.addDays(-8 + int(rng() % 5));
            // New stays start until the start date reaches today plus 36 days, and the last one
            // may end after that.
            while (d < today.addDays(36)) {
                // A stay lasts 1 to 7 nights. The next one starts 0 to 3 days after the departure:
                // for example, a stay from 4 to 7 August followed by a gap of 0 means the next
                // guest arrives on 7 August.
                const QDate out = d.addDays(1 + int(rng() % 7));
                add(room, d, out, guests[int(rng() % guests.size())]);
                d = out.addDays(int(rng() % 4));
            }
        }
        // An extra booking of room 7, from 14 to 17 August, on top of that room's generated stays.
        add(QStringLiteral("7"), today.addDays(2), today.addDays(5), QStringLiteral("Verdi Alba"));
        // Departure equals arrival, which gives a stay of zero nights.
        add(QStringLiteral("9"), today.addDays(3), today.addDays(3), QStringLiteral("Neri Franco"));
        QFile f(ProgramFolder::file(QStringLiteral("Registro.pro")));
        if (f.open(QIODevice::WriteOnly))
            f.write(all);
        f.close();
        // Built on the stack with no parent and destroyed at the end of the block.
        TfrmTableau tableau(nullptr, {}, {});
        tableau.show();
        // One event-loop pass lays the grid out before its bars are measured.
        QApplication::processEvents();
        QWidget *grid = tableau.grdTableau->viewport();
        QPoint at;
        // The loop looks from the sixth room on for the first stay at column 3 of the shown range
        // and takes its bar's centre. It stops once at is set; if no stay is found, at stays at
        // the origin.
        for (int r = 0; r < tableau.plan().roomCount() && at.isNull(); ++r) {
            const qsizetype stay = Occupancy::stayAt(tableau.plan(), tableau.grdTableau->range(), r, 3);
            if (stay >= 0 && r > 4)
                at = tableau.grdTableau->barRect(stay).center();
        }
        // A synthetic move over that bar, given both in viewport coordinates and in global
        // coordinates, so the grid draws as it does under the mouse.
        QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        shoot(&tableau, out + QStringLiteral("/tableau.png"));
        // The printout uses the same plan, first day and day count as the screen, with
        // Clock::today() still fixed at 12 August.
        Report::Document print =
            TableauReport::build(tableau.plan(), tableau.firstDay(), tableau.days(), Clock::today());
        ReportPrinter::savePdf(print, out + QStringLiteral("/tableau.pdf"));
        Clock::reset();

        // The three prints as PDF, from the card and the bill on screen.
        const QDateTime printed(QDate(2026, 8, 16), QTime(11, 42, 5));
        Report::Document guestForm =
            GuestOutput::print([](FieldSpec f) { return Screens::guests()->fieldText(f); }, printed);
        ReportPrinter::savePdf(guestForm, out + QStringLiteral("/scheda_cliente.pdf"));
        // The total is recomputed first, so billOnScreen reads a total that agrees with the rows
        // and acconto.
        Screens::guests()->conto->computeTotal();
        Report::Document billForm = BillOutput::print(billOnScreen(*Screens::guests()->conto), printed);
        ReportPrinter::savePdf(billForm, out + QStringLiteral("/conto.pdf"));
        {
            namespace F = VisitaField;
            // The booking form reads this record through v.get, with no file behind it.
            TVisita v;
            const std::pair<FieldSpec, const char *> fields[] = {{F::DataEnt, "14/08/2026"},
                                                                 {F::OraEnt, "15:00"},
                                                                 {F::DataUsc, "17/08/2026"},
                                                                 {F::OraUsc, "10:00"},
                                                                 {F::Camera, "12 - Vista mare"},
                                                                 {F::Adulti, "2"},
                                                                 {F::Bambini, "1"},
                                                                 {F::Giorni, "3"},
                                                                 {F::Cognome, "Bianchi"},
                                                                 {F::Nome, "Giulia"},
                                                                 {F::Sesso, "F"},
                                                                 {F::Cellulare, "333 1234567"},
                                                                 {F::Tipo, "CAPOFAMIGLIA"},
                                                                 {F::DataNasc, "01/08/1985"},
                                                                 {F::ComuneNasc, "MILANO"},
                                                                 {F::StatoNasc, "ITALIA"},
                                                                 {F::Cittadinanza, "ITALIA"},
                                                                 {F::TipoDoc, "CARTA IDENTITA' ELETTRONICA"},
                                                                 {F::NumDoc, "CA12345AB"},
                                                                 {F::LuogoRil, "MILANO"},
                                                                 {F::Email, "giulia.bianchi@esempio.it"},
                                                                 {F::Tariffa, "Alta stagione"},
                                                                 {F::Supplementi, "Culla, parcheggio coperto"}};
            for (const auto &[field, text] : fields)
                v.set(field, QString::fromUtf8(text));
            Report::Document bookingForm = BookingOutput::print([&v](FieldSpec f) { return v.get(f); }, false, printed);
            ReportPrinter::savePdf(bookingForm, out + QStringLiteral("/visita.pdf"));
        }

        // The guest archive export grid, over an archive of its own.
        {
            // This folder shadows the outer one, so the archive goes to a directory removed at the
            // block's end.
            QTemporaryDir folder;
            ProgramFolder::setForTests(folder.path());
            RecordFile archive(clientiPath(), TCliente::Size);
            archive.open();
            // One row per guest, stored into Cognome, Nome, Tipo, CodFisc, DataNasc and
            // ComuneNasc.
            const char *guests[][6] = {
                {"Bianchi", "Giulia", "CAPOFAMIGLIA", "BNCGLI85M41F205X", "01/08/1985", "MILANO"},
                {"Rossi", "Mario", "OSPITE SINGOLO", "RSSMRA70A01H501S", "01/01/1970", "ROMA"},
                {"D'Angelo", "Niccolò", "CAPOGRUPPO", "DNGNCL92C15F839K", "15/03/1992", "NAPOLI"},
                {"Müller", "Jürgen", "OSPITE SINGOLO", "", "22/11/1968", ""},
                {"Esposito", "Chiara", "FAMILIARE", "SPSCHR01T50F839Q", "10/12/2001", "NAPOLI"},
                {"Ferrari", "Luca", "CAPOFAMIGLIA", "FRRLCU78P12A944Z", "12/09/1978", "BOLOGNA"}};
            // notes[i] goes with guests[i]; both hold six entries.
            const char *notes[] = {"Arrivo previsto in serata", "", "Allergia alle noci",
                                   "Parla tedesco e inglese",   "", "Cliente abituale"};
            int i = 0;
            for (const auto &g : guests) {
                namespace F = ClienteField;
                TCliente c;
                c.set(F::Cognome, QString::fromUtf8(g[0]));
                c.set(F::Nome, QString::fromUtf8(g[1]));
                c.set(F::Tipo, QString::fromUtf8(g[2]));
                c.set(F::CodFisc, QString::fromUtf8(g[3]));
                c.set(F::DataNasc, QString::fromUtf8(g[4]));
                c.set(F::ComuneNasc, QString::fromUtf8(g[5]));
                // StatoNasc is ITALIA when ComuneNasc is filled and GERMANIA when it is empty,
                // which is only the Müller row.
                c.set(F::StatoNasc, QString::fromUtf8(*g[5] ? "ITALIA" : "GERMANIA"));
                c.set(F::Note, QString::fromUtf8(notes[i++]));
                archive.append(c.bytes.data());
            }
            // Closed before the grid is built, so the grid reads a complete archive.
            archive.close();
            TfrmExpClienti grid;
            grid.show();
            // Row 2, column 6 is in the D'Angelo row. Selecting it scrolls the grid sideways, so
            // the scroll bar is put back to the left edge next.
            grid.grdRecords->setCurrentIndex(grid.grdRecords->model()->index(2, 6));
            grid.grdRecords->horizontalScrollBar()->setValue(0);
            grid.panInfo->setText(QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
            for (int k = 0; k < 20; ++k)
                QApplication::processEvents();
            // Grabbed directly instead of through shoot, so the grid keeps its own size.
            grid.grab().save(out + QStringLiteral("/exp_clienti.png"));
            ProgramFolder::setForTests(QString());
        }
    }
    Screens::bookings()->show();
    Screens::bookings()->txtDataEnt->setText(QStringLiteral("10/08/2024"));
    Screens::bookings()->txtOraEnt->setText(QStringLiteral("14:00"));
    Screens::bookings()->txtCamera->setText(QStringLiteral("12 - Vista mare"));
    Screens::bookings()->txtAdulti->setText(QStringLiteral("2"));
    Screens::bookings()->txtBambini->setText(QStringLiteral("1"));
    Screens::bookings()->txtGiorni->setText(QStringLiteral("03"));
    Screens::bookings()->txtCellulare->setText(QStringLiteral("333 1234567"));
    Screens::bookings()->txtCognome->setText(QStringLiteral("Rossi"));
    Screens::bookings()->txtNome->setText(QStringLiteral("Mario"));
    TfrmRegistro *b = Screens::bookings();
    pick(Codes::Table::Tipo, QStringLiteral("17"), b->txtTipo, b->txtCodTipo);
    Screens::bookings()->txtSesso->setEditText(QStringLiteral("1) M"));
    Screens::bookings()->txtDataNasc->setText(QStringLiteral("12/05/1978"));
    pick(Codes::Table::Comuni, QStringLiteral("410054013"), b->txtComuneNasc, b->txtCodComuneNasc, b->txtProvNasc);
    pick(Codes::Table::Stati, QStringLiteral("100000100"), b->txtStatoNasc, b->txtCodStatoNasc);
    pick(Codes::Table::Documenti, QStringLiteral("IDENT"), b->txtTipoDoc, b->txtCodTipoDoc);
    Screens::bookings()->txtNumDoc->setText(QStringLiteral("CA12345BX"));
    pick(Codes::Table::Comuni, QStringLiteral("410054039"), b->txtLuogoRil, b->txtCodLuogoRil);
    pick(Codes::Table::Stati, QStringLiteral("100000100"), b->txtCittadinanza, b->txtCodCittadinanza);
    pick(Codes::Table::Stati, QStringLiteral("100000100"), b->txtStatoRes, b->txtCodStatoRes);
    pick(Codes::Table::Comuni, QStringLiteral("410054039"), b->txtComuneRes, b->txtCodComuneRes, b->txtProvRes);
    Screens::bookings()->txtEmail->setText(QStringLiteral("mario.rossi@example.it"));
    Screens::bookings()->txtDataUsc->setText(QStringLiteral("13/08/2024"));
    Screens::bookings()->txtOraUsc->setText(QStringLiteral("10:00"));
    Screens::bookings()->txtTariffa->setText(QStringLiteral("80 euro a notte, colazione inclusa"));
    Screens::bookings()->txtSupplementi->setText(QStringLiteral("culla"));
    Screens::bookings()->lblPosizione->setText(QStringLiteral("7"));
    // The card keeps its own size; the window just round it.
    Screens::bookings()->showNormal();
    Screens::bookings()->resize(1010, 710);
    // The window is made active and focus goes to the surname, so the picture shows a focused
    // field.
    Screens::bookings()->activateWindow();
    Screens::bookings()->txtCognome->setFocus();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // Set after the events settle and right before the grab.
    Screens::bookings()->panInfo->setText(QStringLiteral("Salva la scheda corrente in archivio."));
    Screens::bookings()->grab().save(out + QStringLiteral("/registro.png"));

    // The structure's data and November's ISTAT movement of a small hotel in Rome.
    {
        QTemporaryDir dir;
        ProgramFolder::setForTests(dir.path());
        // 3 December, handed to TfrmIstat below as Clock::today().
        Clock::setFixed(QDateTime(QDate(2026, 12, 3), QTime(9, 0)));
        Structure::Data hotel;
        hotel.denominazione = QStringLiteral("Albergo Vista Mare S.r.l.");
        hotel.indirizzo = QStringLiteral("Via del Porto 12");
        hotel.cap = QStringLiteral("00184");
        hotel.comune = QStringLiteral("ROMA");
        hotel.codComune = QStringLiteral("412058091");
        hotel.provincia = QStringLiteral("RM");
        hotel.partitaIva = QStringLiteral("01234567897");
        hotel.regimeFiscale = QStringLiteral("RF01");
        hotel.tipo = QStringLiteral("albergo");
        hotel.classificazione = QStringLiteral("3 stelle");
        hotel.tipoAccount = QStringLiteral("struttura");
        // Twelve rooms, 101 to 112. The second value is 3 for 104, 108 and 112, where i % 4 == 0,
        // and 2 for the rest; the third value is left empty.
        for (int i = 1; i <= 12; ++i)
            hotel.rooms.append({QString::number(100 + i), i % 4 == 0 ? 3 : 2, {}});
        // One closure, from 23 to 26 November.
        hotel.closures.append({QDate(2026, 11, 23), QDate(2026, 11, 26)});
        // Saved before TfrmStruttura is built, into the temporary folder.
        Structure::save(Structure::path(), hotel);
        auto *structure = new TfrmStruttura(Screens::menu());
        shootAsIs(structure, out + QStringLiteral("/struttura.png"));
        delete structure;

        // Italians by province, foreigners by state, one without residence.
        const struct {
            const char *surname, *name, *room, *in, *out, *state, *province;
        } guests[] = {
            {"Bianchi", "Giulia", "101", "02/11/2026", "05/11/2026", "ITALIA", "MI"},
            {"Rossi", "Mario", "102", "03/11/2026", "04/11/2026", "ITALIA", "TO"},
            {"Esposito", "Anna", "103", "06/11/2026", "09/11/2026", "ITALIA", "NA"},
            {"Ferrari", "Luca", "104", "10/11/2026", "14/11/2026", "ITALIA", "MI"},
            {"Müller", "Jürgen", "105", "12/11/2026", "19/11/2026", "GERMANIA", ""},
            {"Dubois", "Hélène", "106", "15/11/2026", "17/11/2026", "FRANCIA", ""},
            {"Smith", "John", "107", "28/11/2026", "02/12/2026", "REGNO UNITO", ""},
            {"Conti", "Laura", "108", "20/11/2026", "22/11/2026", "", ""},
        };
        QByteArray reg, ext;
        // Each guest gets a TVisita and a TVisitaExtra. Extra record i pairs with register record
        // i only by position.
        for (const auto &g : guests) {
            TVisita v;
            v.set(VisitaField::Cognome, QString::fromUtf8(g.surname));
            v.set(VisitaField::Nome, QString::fromUtf8(g.name));
            v.set(VisitaField::Camera, QString::fromLatin1(g.room));
            v.set(VisitaField::DataEnt, QString::fromLatin1(g.in));
            v.set(VisitaField::DataUsc, QString::fromLatin1(g.out));
            v.set(VisitaField::Adulti, QStringLiteral("1"));
            v.set(VisitaField::Disdetta, QStringLiteral("No"));
            TVisitaExtra x;
            const QString state = QString::fromLatin1(g.state);
            // The Stati table is scanned for a description equal to the state. An empty state
            // never matches, so Conti gets no state of residence.
            for (const QString &line : Codes::lines(Codes::Table::Stati)) {
                const Codes::PickedEntry e = Codes::splitEntry(Codes::Table::Stati, line);
                if (!state.isEmpty() && e.description == state) {
                    x.set(VisitaExtraField::StatoRes, e.description);
                    x.set(VisitaExtraField::CodStatoRes, e.code);
                }
            }
            // The province is set as given, which leaves it empty for foreigners and for Conti.
            x.set(VisitaExtraField::ProvRes, QString::fromLatin1(g.province));
            // QByteArray(data, size) copies exactly one record's length from each.
            reg += QByteArray(v.bytes.data(), TVisita::Size);
            ext += QByteArray(x.bytes.data(), TVisitaExtra::Size);
        }
        // Both files are written in the same guest order, which keeps the positional pairing.
        for (const auto &[file, bytes] : {std::pair{registroPath(), reg}, std::pair{registroExtraPath(), ext}}) {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        // The screen is built with the fixed date of 3 December.
        auto *istat = new TfrmIstat(Screens::menu(), Clock::today());
        shootAsIs(istat, out + QStringLiteral("/istat.png"));
        delete istat;
        Clock::reset();
        ProgramFolder::setForTests(QString());
    }

    // The shared screens built by createAll are released before main returns.
    Screens::destroyAll();
    return 0;
}
