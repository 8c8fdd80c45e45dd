/*
 * Provides the portal's client to the screens and the receipts screen itself. PortalAccess::open
 * loads Struttura.ini and checks the account settings. It then asks for the password once per
 * program run, keeps it in a function-local static and builds a client with it.
 * TfrmRicevuteAlloggiati shows Receipts::list as one row per day in the order of m_days, so a
 * row's index picks its day. Scarica rebuilds the list, downloads and refills the rows; Apri opens
 * the file of a downloaded row.
 */
#include "compliance/RicevuteAlloggiatiScreen.h"

#include "base/Dates.h"
#include "base/ProgramFolder.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"
#include "structure/Struttura.h"

#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace PortalAccess {

namespace {
// The session's password: in memory only.
QString &remembered()
{
    // Created on first use and shared by every call of open for the life of the process.
    static QString password;
    return password;
}
} // namespace

void forgetPassword() { remembered().clear(); }

std::unique_ptr<AlloggiatiWeb::Client> open(QWidget *parent)
{
    const auto structure = Structure::load(Structure::path());
    if (!structure) {
        Msg::error(QStringLiteral("Attenzione: il sistema non permette di leggere il file dei dati della struttura "
                                  "(Struttura.ini)."),
                   parent);
        return nullptr;
    }
    const AlloggiatiWeb::Settings settings = AlloggiatiWeb::Settings::of(*structure);
    // Any non-empty problem text stops here; the warning adds where the account data is entered.
    if (const QString why = settings.problem(); !why.isEmpty()) {
        Msg::warning(why
                         + QStringLiteral("\n\r\n\rI dati dell'utenza Alloggiati Web si inseriscono in \"Dati della "
                                          "struttura\"."),
                     parent);
        return nullptr;
    }
    // The dialog appears only while nothing is remembered; Cancel or an empty entry returns
    // nothing and keeps nothing, so the next call asks again.
    if (remembered().isEmpty()) {
        QInputDialog d(parent);
        d.setObjectName(QString::fromLatin1(PasswordDialogName));
        d.setWindowTitle(QStringLiteral(" Alloggiati Web"));
        d.setLabelText(QStringLiteral("Password del portale Alloggiati Web per l'utente %1\n(resta in memoria fino "
                                      "alla chiusura del programma e non viene mai scritta su disco):")
                           .arg(settings.user));
        d.setTextEchoMode(QLineEdit::Password);
        d.setOkButtonText(QStringLiteral("OK"));
        d.setCancelButtonText(QStringLiteral("Annulla"));
        if (d.exec() != QDialog::Accepted || d.textValue().isEmpty())
            return nullptr;
        // Kept before the portal has checked it; a refused password is cleared by the caller
        // through forgetPassword.
        remembered() = d.textValue();
    }
    auto client = std::make_unique<AlloggiatiWeb::Client>(settings);
    client->setPassword(remembered());
    return client;
}

} // namespace PortalAccess

// Reads the list once from the files on disk and the register; nothing is fetched from the portal
// until Scarica.
TfrmRicevuteAlloggiati::TfrmRicevuteAlloggiati(QWidget *parent, const QDate &today)
    : TDialog(parent, QStringLiteral(" Ricevute Alloggiati"), QSize(860, 560)), m_today(today)
{
    setObjectName(QStringLiteral("frmRicevuteAlloggiati"));
    imgTitolo = new QLabel(QStringLiteral("RICEVUTE ALLOGGIATI"), this);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setMinimumHeight(44);
    imgTitolo->setProperty("look", QStringLiteral("banner"));
    auto *intro = new QLabel(QStringLiteral("Le ricevute del portale Alloggiati Web degli ultimi 30 giorni: il "
                                            "portale le conserva 30 giorni, la struttura deve conservarle cinque "
                                            "anni (il PDF firmato, non una stampa)."),
                             this);
    intro->setObjectName(QStringLiteral("lblIstruzioni"));
    intro->setWordWrap(true);

    lstRicevute = new QTreeWidget(this);
    lstRicevute->setObjectName(QStringLiteral("lstRicevute"));
    lstRicevute->setRootIsDecorated(false);
    lstRicevute->setWordWrap(true);
    lstRicevute->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRicevute->setHeaderLabels({QStringLiteral("Giorno"), QStringLiteral("Schedine inviate"), QStringLiteral("Stato"),
                                  QStringLiteral("File")});
    lstRicevute->setColumnWidth(ColGiorno, 100);
    lstRicevute->setColumnWidth(ColInviate, 120);
    lstRicevute->setColumnWidth(ColStato, 380);
    lstRicevute->header()->setStretchLastSection(true);

    lblRiepilogo = new QLabel(this);
    lblRiepilogo->setObjectName(QStringLiteral("lblRiepilogo"));
    lblRiepilogo->setWordWrap(true);

    btnScarica = new QPushButton(QStringLiteral("Scarica"), this);
    btnScarica->setObjectName(QStringLiteral("btnScarica"));
    btnScarica->setToolTip(QStringLiteral("Scarica dal portale ogni ricevuta mancante degli ultimi 30 giorni."));
    btnApri = new QPushButton(QStringLiteral("Apri"), this);
    btnApri->setObjectName(QStringLiteral("btnApri"));
    btnCartella = new QPushButton(QStringLiteral("Cartella"), this);
    btnCartella->setObjectName(QStringLiteral("btnCartella"));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // No button becomes the default when it gets focus, so Enter does not start a download or open
    // a file.
    for (QPushButton *b : {btnScarica, btnApri, btnCartella, btnChiudi})
        b->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(imgTitolo);
    v->addWidget(intro);
    v->addWidget(lstRicevute, 1);
    v->addWidget(lblRiepilogo);
    v->addLayout(ScreenKit::buttonRow({btnScarica, btnApri, btnCartella}, {btnChiudi}));

    connect(btnScarica, &QPushButton::clicked, this, &TfrmRicevuteAlloggiati::btnScaricaClick);
    connect(btnApri, &QPushButton::clicked, this, &TfrmRicevuteAlloggiati::btnApriClick);
    connect(btnCartella, &QPushButton::clicked, this, &TfrmRicevuteAlloggiati::btnCartellaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmRicevuteAlloggiati::close);
    // A double-click acts as Apri on the current item.
    connect(lstRicevute, &QTreeWidget::itemDoubleClicked, this, &TfrmRicevuteAlloggiati::btnApriClick);

    m_days = Receipts::list(m_today);
    refill();
}

// Rebuilds every row from m_days in order; btnApriClick relies on the row index matching the index
// in m_days.
void TfrmRicevuteAlloggiati::refill()
{
    lstRicevute->clear();
    int missing = 0;
    for (const Receipts::Day &d : m_days) {
        auto *item = new QTreeWidgetItem(lstRicevute);
        item->setText(ColGiorno, Dates::format(d.day));
        item->setText(ColInviate, d.sent > 0 ? QString::number(d.sent) : QString());
        QString state = d.text();
        // The days left show only for Missing days with lines sent: a day 10 days back shows 20,
        // PortalDays minus the days since.
        if (d.kind == Receipts::Day::Kind::Missing && d.sent > 0)
            state += QStringLiteral(", il portale la conserva ancora per %1 giorni").arg(d.daysLeft(m_today));
        item->setText(ColStato, state);
        item->setToolTip(ColStato, state);
        item->setText(ColFile, d.kind == Receipts::Day::Kind::Downloaded
                                   ? QStringLiteral("Ricevute_Alloggiati/") + Receipts::fileName(d.day)
                                   : QString());
        // Counts Missing days with lines sent and every Failed day; NoReceipt days are not
        // counted.
        if ((d.kind == Receipts::Day::Kind::Missing && d.sent > 0) || d.kind == Receipts::Day::Kind::Failed)
            ++missing;
    }
    lblRiepilogo->setText(missing == 0 ? QStringLiteral("Nessuna ricevuta mancante tra i giorni con schedine inviate.")
                                       : QStringLiteral("Ricevute da scaricare o non scaricate: %1.").arg(missing));
}

void TfrmRicevuteAlloggiati::btnScaricaClick()
{
    // The password is asked before anything is fetched; Cancel leaves the rows as they were.
    std::unique_ptr<AlloggiatiWeb::Client> client = PortalAccess::open(this);
    if (!client)
        return;
    // Rebuilt so that files saved and lines sent since the screen opened are seen before
    // downloading.
    m_days = Receipts::list(m_today);
    AlloggiatiWeb::CallResult r;
    {
        // The screen is disabled while the download blocks, so no second click can start another
        // one.
        ScreenKit::Busy busy;
        setEnabled(false);
        r = Receipts::download(*client, m_days);
        setEnabled(true);
    }
    // Only a failure of the credentials clears the password; a network failure keeps it for the
    // next try.
    if (r.failure == AlloggiatiWeb::Failure::Credentials)
        PortalAccess::forgetPassword();
    // Refilled before any error message, so the days handled before the stop already show their
    // new state.
    refill();
    if (!r.ok()) {
        Msg::error(r.message, this);
        return;
    }
    // got counts every Downloaded day, including files that were already in the folder before the
    // click.
    int got = 0, failed = 0;
    for (const Receipts::Day &d : m_days) {
        got += d.kind == Receipts::Day::Kind::Downloaded ? 1 : 0;
        failed += d.kind == Receipts::Day::Kind::Failed ? 1 : 0;
    }
    QString text = QStringLiteral("Ricevute presenti nella cartella Ricevute_Alloggiati: %1.").arg(got);
    if (failed > 0)
        text += QStringLiteral("\nNon scaricate: %1 (il motivo è indicato accanto al giorno).").arg(failed);
    failed > 0 ? Msg::warning(text, this) : Msg::information(text, this);
}

void TfrmRicevuteAlloggiati::btnApriClick()
{
    // indexOfTopLevelItem gives -1 when nothing is current, and the check below then does nothing.
    const int row = lstRicevute->indexOfTopLevelItem(lstRicevute->currentItem());
    if (row < 0 || row >= m_days.size() || m_days[row].kind != Receipts::Day::Kind::Downloaded)
        return;
    TMisc::Open(Receipts::path(m_days[row].day));
}

void TfrmRicevuteAlloggiati::btnCartellaClick()
{
    // Falls back to the program's folder while the receipts folder does not exist yet.
    TMisc::Open(QFile::exists(Receipts::folder()) ? Receipts::folder() : ProgramFolder::path());
}
