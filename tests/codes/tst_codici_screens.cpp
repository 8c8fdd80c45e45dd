/*
 * Drives the code-table screens for types, documents, states and municipalities with simulated
 * mouse and keyboard input, both on their own and when opened from the guest and booking cards.
 * The helpers in the anonymous namespace repeat the operator's steps in order: choose a province
 * and load it, type a key and press Trova, then double-click the current row. pickThrough runs
 * those steps inside the modal table that a card button opens, and pickIn runs them on a screen it
 * creates itself. init builds a fresh program folder, message recorder, fixed clock and exposed
 * guest card for every test, and clears the remembered keys and province that outlive single
 * screens. The print tests send output to a PDF in a temporary directory and read it back as text,
 * one string per page.
 */
#include "bookings/Registro.h"
#include "codes/CodeTableScreen.h"
#include "codes/Codici_Comuni.h"
#include "codes/Codici_Documenti.h"
#include "codes/Codici_Stati.h"
#include "codes/Codici_Tipo.h"
#include "guests/Clienti.h"
#include "output/ListReport.h"
#include "platform/ListScreen.h"
#include "platform/PrintDialog.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <optional>

namespace {

// What the operator does inside an open table: choose a province (municipalities only), type a
// key, press Trova `presses` times, then double-click the selected entry.
struct Walk {
    // An empty sigla skips the province step, so only municipality walks set it; both pickThrough
    // and pickIn test isEmpty.
    QString sigla;
    QString key;
    // Number of Trova clicks. Each click after the first moves to the next entry that holds the
    // key, so 2 lands on the second match.
    int presses = 1;
};

// Double-clicks the centre of the list's current row in column 0, so the pick goes through the
// same mouse path the operator uses. A QVERIFY failure here is recorded but only returns from this
// helper.
void doubleClickSelected(QWidget *table)
{
    auto *list = table->findChild<ListScreen *>();
    QVERIFY(list);
    const int row = list->currentRow();
    QVERIFY(row >= 0);
    QTreeView *view = list->lstRecords;
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// findText gives -1 for a sigla the combo lacks, and setCurrentIndex(-1) clears the selection.
// Cerca then runs with no province and raises the warning checked in municipalityStartPanel.
void chooseAndLoad(QWidget *table, const QString &sigla)
{
    auto *prov = table->findChild<QComboBox *>(QStringLiteral("txtProv"));
    prov->setCurrentIndex(prov->findText(sigla));
    QTest::mouseClick(table->findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
}

// Typing goes through TestKeys into the search field. The clicks follow, each one advancing from
// the current match.
void search(QWidget *table, const QString &key, int presses)
{
    auto *trova = table->findChild<QLineEdit *>(QStringLiteral("txtTrova"));
    // Cleared first so the new key replaces any text left by an earlier search instead of being
    // appended to it.
    trova->clear();
    TestKeys::type(trova, key);
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(table->findChild<QPushButton *>(QStringLiteral("btnTrova")), Qt::LeftButton);
}

// Presses an import button of the card and picks in the table it opens; the table's object name.
QString pickThrough(QToolButton *button, const Walk &walk)
{
    // Stays empty if the callback never runs, so the caller's comparison with the expected screen
    // name fails.
    QString opened;
    // Registered before the click because the table is modal and the click returns only once it
    // has closed. The whole walk therefore runs inside the callback.
    whenModalOpens([&](QWidget *table) {
        // Taken first so the caller can check which table the button opened even when the later
        // steps fail.
        opened = table->objectName();
        if (!walk.sigla.isEmpty())
            chooseAndLoad(table, walk.sigla);
        search(table, walk.key, walk.presses);
        doubleClickSelected(table);
        // After an accepted double-click the table has hidden itself. If it is still visible, the
        // pick did not happen.
        if (table->isVisible())
            table->close(); // a failed pick must not leave the test waiting
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return opened;
}

// Runs pdftotext in layout mode to stdout, waiting up to 30 seconds, and splits the text on form
// feeds, which separate pages. If there is no output, split gives one empty string that the trim
// check then drops, so the result is an empty list and page-count checks fail cleanly.
QStringList pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Walks a table opened with `marker` and gives back what it hands to its opener.
template <class T> std::optional<Codes::PickedEntry> pickIn(QWidget *owner, const QString &marker, const Walk &walk)
{
    // Parented to owner and given its marker before show, so the marker is in place when the
    // double-click decides where the pick goes.
    auto *table = new T(owner);
    table->setMemory(marker);
    table->show();
    if (!walk.sigla.isEmpty())
        chooseAndLoad(table, walk.sigla);
    search(table, walk.key, walk.presses);
    doubleClickSelected(table);
    // QVERIFY returns void but this function returns an optional, so the check sits in a lambda.
    // On failure only the lambda returns, and picked() is still read.
    [&] { QVERIFY(!table->isVisible()); }();
    // Copied out before the delete below, since the screen that holds it is destroyed next.
    const auto picked = table->picked();
    delete table;
    return picked;
}

} // namespace

class TestCodiciScreens : public QObject {
    Q_OBJECT
private slots:
    // Uses a top-level province screen with no card as parent.
    void provinceListIsAScrollingDozen()
    {
        // 110 siglas open as a scrolling list of a dozen lines in an ordinary font.
        TfrmCodici_Comuni t(nullptr);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.txtProv->showPopup();
        QAbstractItemView *view = t.txtProv->view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->font().pointSize(), 12);
        QVERIFY(!view->font().bold());
        const int row = view->sizeHintForRow(0);
        // The popup may be at most 13 rows plus 16 pixels tall. For example, with rows 20 pixels
        // high the window must be no taller than 276 pixels, and the message shows the real
        // height.
        QVERIFY2(view->window()->height() <= 13 * row + 16, qPrintable(QString::number(view->window()->height())));
        // A positive scroll range shows that the sigla list does not fit in the popup.
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        t.txtProv->hidePopup();
    }

    // Runs before every test, including provinceListIsAScrollingDozen, so each test starts with
    // its own folder, recorder and card.
    void init()
    {
        dir = new TempProgramFolder;
        msgs = new MessageRecorder;
        // Set before the card exists, which makes the print date on the state report predictable.
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        // The remembered keys and last province are read after screens are deleted, so they live
        // beyond single screens and must be emptied between tests.
        for (auto t : {Codes::Table::Tipo, Codes::Table::Documenti, Codes::Table::Stati})
            TCodeTableScreen::rememberedKey(t).clear();
        TfrmCodici_Comuni::lastProvince().clear();
        card = new TfrmClienti;
        // Shown and exposed so focus and visibility checks on tables parented to it behave as on
        // screen.
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card));
    }
    // The card goes first because tables created on it are its children.
    void cleanup()
    {
        delete card;
        delete msgs;
        delete dir;
        Clock::reset();
        // Removed because the print tests install hooks that capture local paths by reference.
        // These must not be called after those tests end.
        PrintDialog::setHook(nullptr);
    }

    // Each row gives the table kind, the window title with its leading space and the number of
    // entries the list must hold.
    void tablesLayout_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("rows");
        // clang-format off
        QTest::newRow("tipo") << "Tipo" << " Tabella Codici per Tipo di alloggiato" << 5;
        QTest::newRow("documenti") << "Documenti" << " Tabella Codici per Tipo di documento" << 95;
        QTest::newRow("stati") << "Stati" << " Tabella Codici per Stato" << 287;
        // clang-format on
    }
    void tablesLayout()
    {
        QFETCH(QString, table);
        QFETCH(QString, caption);
        QFETCH(int, rows);
        // Owned by the unique_ptr although the card is its parent. Deleting it at the end of the
        // test also detaches it from the card.
        std::unique_ptr<TCodeTableScreen> t;
        if (table == QLatin1String("Tipo"))
            t.reset(new TfrmCodici_Tipo(card));
        else if (table == QLatin1String("Documenti"))
            t.reset(new TfrmCodici_Documenti(card));
        else
            t.reset(new TfrmCodici_Stati(card));
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QCOMPARE(t->windowTitle(), caption);
        QCOMPARE(t->size(), QSize(862, 560));
        QCOMPARE(t->list->count(), rows);
        // A table opens with no entry selected and the cursor in the search field.
        QCOMPARE(t->list->currentRow(), -1);
        QCOMPARE(QApplication::focusWidget(), t->txtTrova);
        QCOMPARE(t->btnTrova->text(), QStringLiteral("Trova"));
        QCOMPARE(t->btnChiudi->text(), QStringLiteral("Chiudi"));
        QCOMPARE(t->btnStampa->text(), QStringLiteral("Stampa"));
        // Gathers the text of every label, so the instruction sentences are found whatever label
        // holds them.
        const QString texts = [&] {
            QStringList all;
            for (QLabel *l : t->findChildren<QLabel *>())
                all.append(l->text());
            return all.join(QLatin1Char('\n'));
        }();
        QVERIFY(texts.contains(QStringLiteral("Immettere una o più parole consecutive presenti nella voce in elenco da "
                                              "cercare e premere il pulsante Trova.")));
        QVERIFY(texts.contains(QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa chiave di "
                                              "ricerca, fare di nuovo clic su Trova.")));
        QVERIFY(texts.contains(QStringLiteral("Per importare una voce dall'elenco, selezionarla con un doppio clic.")));
        // The font is read through the model's font role on the first row, so it belongs to the
        // entries rather than to the view.
        const QModelIndex first = t->lstRecords->model()->index(0, 0);
        QCOMPARE(first.data(Qt::FontRole).value<QFont>().family(), QStringLiteral("Courier New"));
        QCOMPARE(first.data(Qt::FontRole).value<QFont>().pointSize(), 12);
        // Enter in the search field, with no line for its text, only moves to Trova.
        t->txtTrova->setFocus();
        TestKeys::type(t->txtTrova, QStringLiteral("zzz"));
        QTest::keyClick(t->txtTrova, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t->btnTrova);
        // "zzz" was never searched, so nothing is selected.
        QCOMPARE(t->list->currentRow(), -1);
        // Closing removes the entries.
        QTest::mouseClick(t->btnChiudi, Qt::LeftButton);
        QVERIFY(!t->isVisible());
        // Closing empties the list, not just hides it.
        QCOMPARE(t->list->count(), 0);
    }

    // Runs on a table of 287 states where several lines hold the same key.
    void findNextOnTheStateScreen()
    {
        auto *t = new TfrmCodici_Stati(card);
        t->show();
        const auto row = [&] { return t->list->currentRow(); };
        // From no selection, the first match for "curda" is row 281, the line coded 110000006.
        search(t, QStringLiteral("curda"), 1);
        QCOMPARE(t->list->currentLine().left(9), QStringLiteral("110000006"));
        QList<int> walk;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(t->btnTrova, Qt::LeftButton);
            walk.append(row());
        }
        // Four more clicks visit rows 282, 283 and 284, then wrap back to 281, so the walk cycles
        // through the matches.
        QCOMPARE(walk, (QList<int>{282, 283, 284, 281}));
        search(t, QStringLiteral("albania"), 1);
        // search clears the field, so a new key starts its own walk rather than continuing the old
        // one.
        QCOMPARE(row(), 1);
        search(t, QStringLiteral("italia"), 1);
        QCOMPARE(row(), 0);
        // The key is checked after the screen is deleted, so it is stored per table kind rather
        // than per screen.
        delete t;
        // A new opening of the same table remembers "italia": the walk starts after the first
        // entry and comes back to it.
        QCOMPARE(TCodeTableScreen::rememberedKey(Codes::Table::Stati), QStringLiteral("italia"));
        t = new TfrmCodici_Stati(card);
        t->show();
        QCOMPARE(t->list->currentRow(), -1);
        // The stored key is "italia" and the typed one is upper case; the match still lands on row
        // 0, so the comparison ignores case.
        search(t, QStringLiteral("ITALIA"), 1);
        QCOMPARE(row(), 0);
        delete t;
        // Another table kind keeps its own key.
        QCOMPARE(TCodeTableScreen::rememberedKey(Codes::Table::Tipo), QString());
    }

    // Each row names the card button, the province to choose (if any), the key, the object name of
    // the table the button must open and the card fields that must change.
    void picksIntoTheGuestCard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        // "written" holds field=value pairs.
        QTest::addColumn<QStringList>("written");
        // clang-format off
        QTest::newRow("tipo") << "impTipo" << "" << "capofam" << "frmCodici_Tipo"
                              << QStringList{"txtCodTipo=17", "txtTipo=CAPOFAMIGLIA"};
        QTest::newRow("tipodoc") << "impTipoDoc" << "" << "carta di identita'" << "frmCodici_Documenti"
                                 << QStringList{"txtCodTipoDoc=IDENT", "txtTipoDoc=CARTA DI IDENTITA'"};
        QTest::newRow("statonasc") << "impStatoNasc" << "" << "francia" << "frmCodici_Stati"
                                   << QStringList{"txtCodStatoNasc=100000215", "txtStatoNasc=FRANCIA"};
        QTest::newRow("cittadinanza") << "impCittadinanza" << "" << "albania" << "frmCodici_Stati"
                                      << QStringList{"txtCodCittadinanza=100000201", "txtCittadinanza=ALBANIA"};
        QTest::newRow("state luogoril") << "impStatoLuogoRil" << "" << "kosovo" << "frmCodici_Stati"
                                        << QStringList{"txtCodLuogoRil=100001002", "txtLuogoRil=KOSOVO"};
        QTest::newRow("olbia from OT") << "impComuneNasc" << "OT" << "olbia" << "frmCodici_Comuni"
                                       << QStringList{"txtCodComuneNasc=420090047", "txtComuneNasc=OLBIA", "txtProvNasc=SS"};
        // Choosing PU must leave PS in the birth province field.
        QTest::newRow("PU shows PS") << "impComuneNasc" << "PU" << "411041044" << "frmCodici_Comuni"
                                     << QStringList{"txtCodComuneNasc=411041044", "txtComuneNasc=PESARO", "txtProvNasc=PS"};
        // The card must hold the shortened name given here, not the full name.
        QTest::newRow("longest name") << "impComuneNasc" << "AO" << "challant saint anselme" << "frmCodici_Comuni"
                                      << QStringList{"txtCodComuneNasc=402007501",
                                                     // clang-format on
                                                     "txtComuneNasc=CHALLANT SAINT ANSELME ET CHALLANT SAI",
                                                     "txtProvNasc=AO"};
        // clang-format off
        QTest::newRow("municipality luogoril keeps the province")
            << "impComuneLuogoRil" << "RM" << "412058091" << "frmCodici_Comuni"
            << QStringList{"txtCodLuogoRil=412058091", "txtLuogoRil=ROMA", "txtProvNasc=XX"};
        // clang-format on
    }
    // One guest-card pick per row, done through the card's own button so the whole route from
    // button to fields is covered.
    void picksIntoTheGuestCard()
    {
        QFETCH(QString, button);
        QFETCH(QString, sigla);
        QFETCH(QString, key);
        QFETCH(QString, screen);
        QFETCH(QStringList, written);
        // Set to XX first so each row can show whether the pick wrote the province field or left
        // it alone.
        card->setControlText(QStringLiteral("txtProvNasc"), QStringLiteral("XX"));
        auto *b = card->findChild<QToolButton *>(button);
        QCOMPARE(pickThrough(b, {sigla, key, 1}), screen);
        for (const QString &w : written) {
            const QString field = w.section(QLatin1Char('='), 0, 0);
            // section(1) takes everything after the first '=', so a value that itself held '='
            // would stay whole.
            QCOMPARE(card->controlText(field), w.section(QLatin1Char('='), 1));
        }
        // No modal table may be left open after the pick.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The municipality and state place-of-issue buttons write the same code and name fields, and
    // each pick replaces the previous one.
    void placeOfIssueIsSharedByStatesAndMunicipalities()
    {
        pickThrough(card->impComuneLuogoRil, {QStringLiteral("OT"), QStringLiteral("olbia"), 1});
        QCOMPARE(card->controlText(QStringLiteral("txtCodLuogoRil")), QStringLiteral("420090047"));
        QCOMPARE(card->controlText(QStringLiteral("txtLuogoRil")), QStringLiteral("OLBIA"));
        pickThrough(card->impStatoLuogoRil, {QString(), QStringLiteral("germania"), 1});
        QCOMPARE(card->controlText(QStringLiteral("txtCodLuogoRil")), QStringLiteral("100000216"));
        QCOMPARE(card->controlText(QStringLiteral("txtLuogoRil")), QStringLiteral("GERMANIA"));
        // After a state pick the birth province field must be empty.
        QCOMPARE(card->controlText(QStringLiteral("txtProvNasc")), QString());
        pickThrough(card->impComuneLuogoRil, {QStringLiteral("ZA"), QStringLiteral("zara"), 1});
        QCOMPARE(card->controlText(QStringLiteral("txtCodLuogoRil")), QStringLiteral("450502502"));
        QCOMPARE(card->controlText(QStringLiteral("txtLuogoRil")), QStringLiteral("ZARA"));
    }

    void picksIntoTheBookingCard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("written");
        // clang-format off
        QTest::newRow("tipo") << "impTipo" << "" << "membro" << "frmCodici_Tipo"
                              << QStringList{"txtCodTipo=20", "txtTipo=MEMBRO GRUPPO"};
        QTest::newRow("tipodoc") << "impTipoDoc" << "" << "patente di" << "frmCodici_Documenti"
                                 << QStringList{"txtCodTipoDoc=PATEN", "txtTipoDoc=PATENTE DI GUIDA"};
        QTest::newRow("statonasc") << "impStatoNasc" << "" << "apolide" << "frmCodici_Stati"
                                   << QStringList{"txtCodStatoNasc=100000999", "txtStatoNasc=APOLIDE"};
        QTest::newRow("cittadinanza") << "impCittadinanza" << "" << "serbia" << "frmCodici_Stati"
                                      << QStringList{"txtCodCittadinanza=100000224",
                                                     // clang-format on
                                                     "txtCittadinanza=JUGOSLAVIA (SERBIA-MONTENEGRO)"};
        // clang-format off
        QTest::newRow("state luogoril") << "impStatoLuogoRil" << "" << "macao" << "frmCodici_Stati"
                                        << QStringList{"txtCodLuogoRil=110000003", "txtLuogoRil=MACAO"};
        QTest::newRow("olbia from OT") << "impComuneNasc" << "OT" << "olbia" << "frmCodici_Comuni"
                                       << QStringList{"txtCodComuneNasc=420090047", "txtComuneNasc=OLBIA", "txtProvNasc=SS"};
        QTest::newRow("budoni from OT") << "impComuneNasc" << "OT" << "budoni" << "frmCodici_Comuni"
                                        << QStringList{"txtCodComuneNasc=420091014", "txtComuneNasc=BUDONI", "txtProvNasc=NU"};
        QTest::newRow("municipality luogoril") << "impComuneLuogoRil" << "MI" << "403015146" << "frmCodici_Comuni"
                                               << QStringList{"txtCodLuogoRil=403015146", "txtLuogoRil=MILANO", "txtProvNasc=XX"};
        // clang-format on
    }
    // Same checks as the guest card, but on a booking card shown while the guest card from init is
    // also open.
    void picksIntoTheBookingCard()
    {
        QFETCH(QString, button);
        QFETCH(QString, sigla);
        QFETCH(QString, key);
        QFETCH(QString, screen);
        QFETCH(QStringList, written);
        // A local booking card, destroyed when the test returns.
        TfrmRegistro booking;
        booking.show();
        QVERIFY(QTest::qWaitForWindowExposed(&booking));
        // XX again lets the last row show that a place-of-issue pick leaves the province
        // untouched.
        booking.setControlText(QStringLiteral("txtProvNasc"), QStringLiteral("XX"));
        QCOMPARE(pickThrough(booking.findChild<QToolButton *>(button), {sigla, key, 1}), screen);
        for (const QString &w : written)
            QCOMPARE(booking.controlText(w.section(QLatin1Char('='), 0, 0)), w.section(QLatin1Char('='), 1));
        // The guest card, also open, is left alone.
        QCOMPARE(card->controlText(QStringLiteral("txtCodTipo")), QString());
        QCOMPARE(card->controlText(QStringLiteral("txtCodLuogoRil")), QString());
        QCOMPARE(card->controlText(QStringLiteral("txtCodComuneNasc")), QString());
    }

    // The owner is a plain widget rather than a card, so only the values returned by picked() are
    // checked.
    void aTableHandsBackWhatWasPicked()
    {
        // The marker is trimmed; the opener gets the code and the trimmed description.
        QWidget owner;
        owner.show();
        const auto picked = pickIn<TfrmCodici_Stati>(&owner, QStringLiteral(" registro_cittadinanza "),
                                                     {QString(), QStringLiteral("svizzera"), 1});
        QVERIFY(picked);
        QCOMPARE(picked->code, QStringLiteral("100000241"));
        QCOMPARE(picked->description, QStringLiteral("SVIZZERA"));
    }

    // Three rows double-click a real entry with a marker that must be refused: another table's
    // marker, none, or the right name in upper case. The last row uses the right marker but
    // double-clicks empty space.
    void refusedPicksWriteNothing_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("select");
        // clang-format off
        QTest::newRow("marker of another table") << "clienti_tipodoc" << true;
        QTest::newRow("no marker") << "" << true;
        QTest::newRow("upper case") << "CLIENTI_TIPO" << true;
        QTest::newRow("nothing selected") << "clienti_tipo" << false;
        // clang-format on
    }
    // In every row the table still closes, but nothing reaches the card.
    void refusedPicksWriteNothing()
    {
        QFETCH(QString, marker);
        QFETCH(bool, select);
        auto *t = new TfrmCodici_Tipo(card);
        t->setMemory(marker);
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t));
        QPoint at;
        if (select) {
            // Row 3 of the five type entries.
            t->list->setCurrentRow(3);
            at = t->lstRecords->visualRect(t->lstRecords->model()->index(3, 0)).center();
        } else {
            // Below the five entries: a double-click on no entry.
            at = QPoint(20, t->lstRecords->viewport()->height() - 5);
        }
        QTest::mouseDClick(t->lstRecords->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!t->isVisible());
        // The documents name field is checked too, so the documents marker is not routed to that
        // table's fields.
        QCOMPARE(card->controlText(QStringLiteral("txtCodTipo")), QString());
        QCOMPARE(card->controlText(QStringLiteral("txtTipo")), QString());
        QCOMPARE(card->controlText(QStringLiteral("txtTipoDoc")), QString());
        delete t;
    }

    // A municipality table starts on a province panel; the entry list appears only after Cerca
    // loads a province.
    void municipalityStartPanel()
    {
        auto *t = new TfrmCodici_Comuni(card);
        t->setMemory(QStringLiteral("clienti_comunenasc"));
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t));
        QCOMPARE(t->windowTitle(), QStringLiteral(" Tabella Codici per Comuni d'Italia"));
        QCOMPARE(t->size(), QSize(862, 560));
        QVERIFY(t->panAvvio->isVisible());
        QVERIFY(!t->panContainer->isVisible());
        QCOMPARE(QApplication::focusWidget(), t->txtProv);
        // The combo holds 115 items and opens with none chosen.
        QCOMPARE(t->txtProv->count(), 115);
        QCOMPARE(t->txtProv->currentText(), QString());
        QCOMPARE(t->Risultato->text(), QStringLiteral("Nessuna provincia selezionata."));
        QVERIFY(t->icoFreccia01->isVisible());
        QVERIFY(!t->icoFreccia02->isVisible());
        QVERIFY(!t->lblAttendere->isVisible());

        // Typing chooses nothing.
        TestKeys::type(t->txtProv, QStringLiteral("MI"));
        QTest::keyClick(t->txtProv, Qt::Key_Down);
        QCOMPARE(t->txtProv->currentText(), QString());

        // Cerca without a sigla: the wait label shows on the mouse-down, then the warning.
        QTest::mousePress(t->btnCerca, Qt::LeftButton);
        QVERIFY(t->lblAttendere->isVisible());
        QTest::mouseRelease(t->btnCerca, Qt::LeftButton);
        QCOMPARE(msgs->count(), 1);
        QCOMPARE(msgs->lastKind(), Msg::Kind::Warning);
        QCOMPARE(msgs->lastText(),
                 QStringLiteral("Ricerca non applicabile: non è stata selezionata nessuna provincia."));
        QVERIFY(!t->lblAttendere->isVisible());
        QVERIFY(t->panAvvio->isVisible());
        // After the warning the start panel stays up and focus goes back to the province combo.
        QCOMPARE(QApplication::focusWidget(), t->txtProv);

        // Choosing a province fills Risultato with its name and region and swaps the first arrow
        // for the second.
        t->txtProv->setCurrentIndex(t->txtProv->findText(QStringLiteral("AG")));
        QCOMPARE(t->Risultato->text(), QStringLiteral("Provincia selezionata:  Agrigento (Sicilia)."));
        QVERIFY(!t->icoFreccia01->isVisible());
        QVERIFY(t->icoFreccia02->isVisible());
        t->txtProv->setCurrentIndex(t->txtProv->findText(QStringLiteral("CN")));
        QCOMPARE(t->Risultato->text(), QStringLiteral("Provincia selezionata:  Cuneo (Piemonte)."));
        // Loading Cuneo swaps the panels, fills 273 unselected entries and moves focus to the
        // search field. The message count stays at 1, so no new message is raised.
        QTest::mouseClick(t->btnCerca, Qt::LeftButton);
        QVERIFY(!t->panAvvio->isVisible());
        QVERIFY(t->panContainer->isVisible());
        QCOMPARE(t->list->count(), 273);
        QCOMPARE(t->list->currentRow(), -1);
        QCOMPARE(QApplication::focusWidget(), t->txtTrova);
        QCOMPARE(msgs->count(), 1);
        QTest::mouseClick(t->btnChiudi, Qt::LeftButton);
        QVERIFY(!t->isVisible());
        QCOMPARE(t->list->count(), 0);
        delete t;
    }

    // Unlike the per-kind key of the other tables, a municipality search key is held by the list
    // and lasts only while the table stays open.
    void municipalitySearchLastsOneOpening()
    {
        auto *t = new TfrmCodici_Comuni(card);
        t->show();
        chooseAndLoad(t, QStringLiteral("RM"));
        // The province column is part of the line: "rm" matches every line of RM.
        search(t, QStringLiteral("rm"), 3);
        // Every Roma line matches "rm", so three presses step through rows 0, 1 and 2.
        QCOMPARE(t->list->currentRow(), 2);
        QCOMPARE(t->list->rememberedKey(), QStringLiteral("rm"));
        t->close();
        t->show();
        // Closing and showing again drops the key and empties the field.
        QCOMPARE(t->list->rememberedKey(), QString());
        QCOMPARE(t->txtTrova->text(), QString());
        delete t;
    }

    // The hook sets the printer's output file and returns true; Stampa then writes the state
    // report to that PDF.
    void printsTheStateTable()
    {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("stati.pdf"));
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return true;
        });
        auto *t = new TfrmCodici_Stati(card, ListReportPrinter());
        t->show();
        QTest::mouseClick(t->btnStampa, Qt::LeftButton);
        delete t;
        const QStringList pages = pdfPages(pdf);
        // 287 states fill 6 pages. The title appears only on the first page, and the last entry
        // and the print date only on the last.
        QCOMPARE(pages.size(), 6);
        QVERIFY(pages.first().contains(QStringLiteral("Tabella Codici per Stato")));
        QVERIFY(pages.first().simplified().contains(QStringLiteral("100000100 - ITALIA")));
        for (int p = 1; p < pages.size(); ++p)
            QVERIFY(!pages.at(p).contains(QStringLiteral("Tabella Codici")));
        QVERIFY(pages.last().simplified().contains(QStringLiteral("110000011 - NAZ. BRITANNICO(OLTREMARE)-HONG KONG")));
        QVERIFY(pages.last().contains(QStringLiteral("Stampa eseguita in data 05/03/2025")));
        int lines = 0;
        for (const QString &page : pages)
            lines += int(page.count(QRegularExpression(QStringLiteral("\\b1[01]000\\d{4}\\s+-\\s+[A-Z]"))));
        QCOMPARE(lines, 287);
    }

    void printsAMunicipalityList()
    {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("za.pdf"));
        PrintDialog::setHook([&](QPrinter &p) {
            p.setOutputFileName(pdf);
            return true;
        });
        // Prints only the loaded ZA province, not the whole table.
        auto *t = new TfrmCodici_Comuni(card, ListReportPrinter());
        t->show();
        chooseAndLoad(t, QStringLiteral("ZA"));
        QTest::mouseClick(t->btnStampa, Qt::LeftButton);
        delete t;
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString text = pages.first();
        QVERIFY(text.contains(QStringLiteral("Tabella Codici per Comuni d'Italia")));
        // Exactly two ZA lines, each a code starting with 4505, a dash, the name, another dash and
        // the sigla.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\b4505\\d{5}\\s+-\\s+[A-Z]+\\s+-\\s+ZA\\b"))), 2);
    }

    // The table kind is stored as an int because the test data column holds plain values.
    void typingFindsAndEnterPicks_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        // clang-format off
        // A description that begins with the text comes first, wherever it stands ...
        QTest::newRow("type") << int(Codes::Table::Tipo) << "fam" << "19" << "FAMILIARE";
        QTest::newRow("document") << int(Codes::Table::Documenti) << "passaporto o" << "PASOR" << "PASSAPORTO ORDINARIO";
        QTest::newRow("state") << int(Codes::Table::Stati) << "Ital" << "100000100" << "ITALIA";
        QTest::newRow("state, accent and apostrophe") << int(Codes::Table::Stati) << "stati uniti d’amèrica" << "100000536" << "STATI UNITI D'AMERICA";
        // ... then a line that holds it, as Trova finds it.
        QTest::newRow("state, inside") << int(Codes::Table::Stati) << "curda" << "110000006" << "IRAN-ETNIA CURDA";
        // clang-format on
    }

    // Typing alone selects a match, with no press of Trova. Enter then picks the selected line,
    // unlike tablesLayout where Enter with no selection only moves focus.
    void typingFindsAndEnterPicks()
    {
        QFETCH(int, table);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, description);
        std::unique_ptr<TCodeTableScreen> t;
        switch (Codes::Table(table)) {
        case Codes::Table::Tipo:
            t.reset(new TfrmCodici_Tipo(card));
            break;
        case Codes::Table::Documenti:
            t.reset(new TfrmCodici_Documenti(card));
            break;
        default:
            t.reset(new TfrmCodici_Stati(card));
            break;
        }
        // Each kind gets a marker the table accepts, so the pick goes through.
        t->setMemory(table == int(Codes::Table::Tipo)        ? QStringLiteral("clienti_tipo")
                     : table == int(Codes::Table::Documenti) ? QStringLiteral("clienti_tipodoc")
                                                             : QStringLiteral("clienti_statonasc"));
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        QCOMPARE(QApplication::focusWidget(), t->txtTrova);
        TestKeys::type(t->txtTrova, typed);
        QVERIFY(t->list->currentLine().startsWith(code));
        QTest::keyClick(t->txtTrova, Qt::Key_Return);
        QVERIFY(!t->isVisible());
        const auto picked = t->picked();
        QVERIFY(picked);
        QCOMPARE(picked->code, code);
        QCOMPARE(picked->description, description);
    }

    // From no selection, the first Down selects row 0 and the second selects row 1, whose code is
    // 17.
    void keysWalkAndPickInTheList()
    {
        auto *t = new TfrmCodici_Tipo(card);
        t->setMemory(QStringLiteral("clienti_tipo"));
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t));
        // Down from the search field walks the list; Enter in the list picks, as a double-click does.
        QTest::keyClick(t->txtTrova, Qt::Key_Down);
        QTest::keyClick(t->txtTrova, Qt::Key_Down);
        QCOMPARE(t->list->currentRow(), 1);
        QTest::keyClick(t->lstRecords, Qt::Key_Return);
        QVERIFY(!t->isVisible());
        QCOMPARE(t->picked()->code, QStringLiteral("17"));
        delete t;
        // Trova keeps its walk: the text typed is its key.
        auto *s = new TfrmCodici_Stati(card);
        s->show();
        // Two presses give the second "curda" match, the 110000007 line, so a typed key does not
        // break the walk of the presses.
        search(s, QStringLiteral("curda"), 2);
        QCOMPARE(s->list->currentLine().left(9), QStringLiteral("110000007"));
        delete s;
    }

    // A municipality pick stores its province, and the next opening starts with it chosen.
    void municipalityProvinceIsRemembered()
    {
        auto *t = new TfrmCodici_Comuni(card);
        t->setMemory(QStringLiteral("clienti_comunenasc"));
        t->show();
        QCOMPARE(t->txtProv->currentText(), QString());
        chooseAndLoad(t, QStringLiteral("RM"));
        // Typing reaches ROMA itself, not the first of the names that hold "roma"; Enter picks it.
        TestKeys::type(t->txtTrova, QStringLiteral("roma"));
        // 412058091 is the ROMA line in the Roma list.
        QCOMPARE(t->list->currentLine().left(9), QStringLiteral("412058091"));
        QTest::keyClick(t->txtTrova, Qt::Key_Return);
        QVERIFY(!t->isVisible());
        QCOMPARE(t->picked()->description, QStringLiteral("ROMA"));
        QCOMPARE(t->picked()->province, QStringLiteral("RM"));
        delete t;

        // The next opening has RM chosen already: Cerca loads it.
        t = new TfrmCodici_Comuni(card);
        t->show();
        QCOMPARE(t->txtProv->currentText(), QStringLiteral("RM"));
        QCOMPARE(t->Risultato->text(), QStringLiteral("Provincia selezionata:  Roma (Lazio)."));
        QTest::mouseClick(t->btnCerca, Qt::LeftButton);
        // Loading the remembered province gives 124 entries, and no warning appears since a
        // province is chosen.
        QCOMPARE(t->list->count(), 124);
        QCOMPARE(msgs->count(), 0);
        delete t;
    }

    // Searching by name works across all provinces without choosing one first.
    void municipalityByNameAcrossProvinces()
    {
        // The shared lookup with a limit of 3 also puts the Roma code first.
        QCOMPARE(Codes::findMunicipalities(QStringLiteral("Roma"), 3).first().left(9), QStringLiteral("412058091"));
        auto *t = new TfrmCodici_Comuni(card);
        t->setMemory(QStringLiteral("registro_comunenasc"));
        t->show();
        // No province chosen: the name alone finds it, shown with its province.
        t->txtComune->setFocus();
        TestKeys::type(t->txtComune, QStringLiteral("Roma"));
        QVERIFY(t->lstComuni->count() > 1);
        QCOMPARE(t->lstComuni->item(0)->text(), QStringLiteral("ROMA (RM)"));
        // The first name found is already selected, so Enter can pick it at once.
        QCOMPARE(t->lstComuni->currentRow(), 0);
        // Names beginning with it come before those that only hold it.
        QVERIFY(t->lstComuni->item(1)->text().startsWith(QStringLiteral("ROMA")));
        QTest::keyClick(t->txtComune, Qt::Key_Return);
        QVERIFY(!t->isVisible());
        QCOMPARE(t->picked()->code, QStringLiteral("412058091"));
        QCOMPARE(t->picked()->province, QStringLiteral("RM"));
        delete t;
        // A pick by name also records the province, as a pick from a loaded list does.
        QCOMPARE(TfrmCodici_Comuni::lastProvince(), QStringLiteral("RM"));

        // Accents and apostrophes fold: "forlì" is FORLI'; a municipality of two lists is offered once.
        t = new TfrmCodici_Comuni(card);
        t->show();
        TestKeys::type(t->txtComune, QStringLiteral("forlì"));
        QCOMPARE(t->lstComuni->item(0)->text(), QStringLiteral("FORLI' (FO)"));
        QStringList offered;
        for (int i = 0; i < t->lstComuni->count(); ++i)
            offered << t->lstComuni->item(i)->text();
        // A municipality that appears in two lists is still offered only once.
        QCOMPARE(offered.count(QStringLiteral("FORLI' (FO)")), 1);
        // Down chooses the next.
        QTest::keyClick(t->txtComune, Qt::Key_Down);
        // Down in the name field moves the selection from row 0 to row 1.
        QCOMPARE(t->lstComuni->currentRow(), 1);
        delete t;
    }

private:
    // Created in init and deleted in cleanup, so every test gets its own.
    TempProgramFolder *dir = nullptr;
    MessageRecorder *msgs = nullptr;
    TfrmClienti *card = nullptr;
};

// Creates the application and runs each private slot as a test, calling init before and cleanup
// after each one.
QTEST_MAIN(TestCodiciScreens)
#include "tst_codici_screens.moc"
