/*
 * Edits the choice in Archivi.ini between the program's folder and a PostgreSQL server. The
 * constructor builds the fields and then `fill()` loads them from the file as it is now, keeping a
 * snapshot of them in `m_saved`. `shown()` reads the fields back into settings, and both trying
 * and saving check those settings first with `Archivi::checkSettings`. The status line starts from
 * `Archivi::inUse()`, the home the program is running on, so after a save it can differ from the
 * fields until the next start. Every way of closing compares `fieldsOf(shown())` with `m_saved` to
 * ask about unsaved changes.
 */
#include "app/ArchiviScreen.h"

#include "app/Archivi.h"
#include "base/ProgramFolder.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// libpq's sslmode words, from the weakest to the strictest.
const QStringList kSslModes{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// For the folder mode the text gives only the program folder in the platform's separators. For a
// server it gives host, port and database, and adds the user only when one is set, then closes
// with a full stop: for example "…porta 5432, database D, utente U."
QString stateText(const ArchiveHome::Settings &s)
{
    if (!s.server)
        return QStringLiteral("I dati sono nella cartella del programma: %1.")
            .arg(QDir::toNativeSeparators(ProgramFolder::path()));
    QString text = QStringLiteral("I dati sono sul server PostgreSQL %1, porta %2, database %3")
                       .arg(s.host)
                       .arg(s.port)
                       .arg(s.database);
    if (!s.user.isEmpty())
        text += QStringLiteral(", utente %1").arg(s.user);
    return text + u'.';
}

} // namespace

TfrmArchivi::TfrmArchivi(QWidget *parent) : TDialog(parent, QStringLiteral(" Archivi"), QSize(640, 420))
{
    setObjectName(QStringLiteral("frmArchivi"));
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto *hints = new ScreenKit::Hints(panInfo, this);
    auto *intro = new QLabel(QStringLiteral("Gli archivi e le impostazioni si trovano nella cartella del programma "
                                            "oppure su un server PostgreSQL condiviso da più postazioni. La password "
                                            "del database non viene mai scritta: la chiede il programma all'avvio, "
                                            "se il server la vuole."),
                             this);
    intro->setObjectName(QStringLiteral("lblIstruzioni"));
    intro->setWordWrap(true);

    cboModo = new QComboBox(this);
    cboModo->setObjectName(QStringLiteral("cboModo"));
    cboModo->addItems({QStringLiteral("Cartella del programma"), QStringLiteral("Server PostgreSQL")});
    hints->add(cboModo, QStringLiteral("Dove si trovano i dati dal prossimo avvio del programma."));
    lblCartella = new QLabel(QDir::toNativeSeparators(ProgramFolder::path()), this);
    lblCartella->setObjectName(QStringLiteral("lblCartella"));
    lblCartella->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Creates a line edit and stores it through the reference into the member pointer, so
    // `txtHost` and the others are set before `fill()` reads them. It also names the edit and
    // registers its hint on `panInfo`.
    const auto field = [&](QLineEdit *&w, const char *name, const QString &hint) {
        w = new QLineEdit(this);
        w->setObjectName(QString::fromLatin1(name));
        hints->add(w, hint);
    };
    field(txtHost, "txtHost",
          QStringLiteral("Il nome o l'indirizzo del server, oppure la cartella del suo socket su questo computer."));
    field(txtPorta, "txtPorta", QStringLiteral("La porta del server (di norma 5432)."));
    // Five characters are enough for 65535, but a value such as "70000" still fits. In that case
    // `shown()` returns 70000 and `checkSettings` refuses it.
    txtPorta->setMaxLength(5);
    field(txtDatabase, "txtDatabase", QStringLiteral("Il database degli archivi sul server."));
    field(txtUtente, "txtUtente",
          QStringLiteral("L'utente del database; vuoto: l'utente del sistema che usa il programma."));
    cboSSL = new QComboBox(this);
    cboSSL->setObjectName(QStringLiteral("cboSSL"));
    cboSSL->addItems(kSslModes);
    hints->add(cboSSL, QStringLiteral("La cifratura del collegamento: \"require\" la esige, \"verify-full\" "
                                      "controlla anche il certificato del server."));
    field(txtCartelle, "txtCartelle",
          QStringLiteral("La cartella condivisa in cui si trovano le cartelle dei clienti (facoltativa)."));
    lblStato = new QLabel(this);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    lblStato->setWordWrap(true);
    lblStato->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStato->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdProva =
        ScreenKit::textButton(this, "cmdProva", QStringLiteral("Prova il collegamento"),
                              QStringLiteral("Si collega al server con i dati indicati, senza salvarli."), hints);
    cmdSalva = ScreenKit::textButton(this, "cmdSalva", QStringLiteral("Salva"),
                                     QStringLiteral("Scrive le impostazioni in Archivi.ini: valgono dal prossimo "
                                                    "avvio del programma."),
                                     hints);
    cmdChiudi = ScreenKit::textButton(this, "cmdChiudi", QStringLiteral("Chiudi"),
                                      QStringLiteral("Chiude senza salvare."), hints);

    auto *choices = new QGridLayout;
    choices->addWidget(intro, 0, 0, 1, 2);
    const QList<std::pair<QString, QWidget *>> rows{
        {QStringLiteral("Dove sono i dati:"), cboModo}, {QStringLiteral("Cartella del programma:"), lblCartella},
        {QStringLiteral("Server:"), txtHost},           {QStringLiteral("Porta:"), txtPorta},
        {QStringLiteral("Database:"), txtDatabase},     {QStringLiteral("Utente:"), txtUtente},
        {QStringLiteral("Cifratura (SSL):"), cboSSL},   {QStringLiteral("Cartelle dei clienti:"), txtCartelle}};
    // Counting starts at 1 because row 0 holds the introduction, which spans both columns. Each
    // caption is the buddy of its field, so its mnemonic moves focus to that field.
    int row = 1;
    for (const auto &[caption, w] : rows) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(w);
        choices->addWidget(l, row, 0);
        choices->addWidget(w, row++, 1);
    }
    ScreenKit::arrangeDialog(this, panInfo, choices, {lblStato}, {cmdProva, cmdSalva}, cmdChiudi);

    // The fields show what Archivi.ini says now, while the status shows the settings the program
    // was set up with. After a save and before a restart, the two can name different homes.
    fill(ArchiveHome::readSettings());
    lblStato->setText(stateText(Archivi::inUse()));
    // These connections are made after `fill()`, which calls `cboModoChange()` itself for this
    // reason.
    connect(cboModo, &QComboBox::currentIndexChanged, this, &TfrmArchivi::cboModoChange);
    connect(cmdProva, &QPushButton::clicked, this, &TfrmArchivi::cmdProvaClick);
    connect(cmdSalva, &QPushButton::clicked, this, &TfrmArchivi::cmdSalvaClick);
    connect(cmdChiudi, &QPushButton::clicked, this, &TfrmArchivi::cmdChiudiClick);
}

namespace {
// Turns settings into a flat list of strings, so comparing two sets of settings is a plain list
// comparison. The mode becomes its Archivi.ini word and the port becomes its number as text.
QStringList fieldsOf(const ArchiveHome::Settings &s)
{
    return {s.server ? QStringLiteral("postgresql") : QStringLiteral("cartella"),
            s.host,
            QString::number(s.port),
            s.database,
            s.user,
            s.sslMode,
            s.folders};
}
} // namespace

// Loads the settings into the fields and records them as the saved state.
void TfrmArchivi::fill(const ArchiveHome::Settings &s)
{
    txtHost->setText(s.host);
    txtPorta->setText(QString::number(s.port));
    txtDatabase->setText(s.database);
    txtUtente->setText(s.user);
    // A mode another tool wrote is kept as a choice of its own rather than changed unseen.
    if (cboSSL->findText(s.sslMode) < 0)
        cboSSL->addItem(s.sslMode);
    cboSSL->setCurrentText(s.sslMode);
    txtCartelle->setText(s.folders);
    // `cboModoChange()` is called directly because the signal is not connected yet during
    // construction, and because the index may not change at all.
    cboModo->setCurrentIndex(s.server ? 1 : 0);
    cboModoChange();
    // The snapshot is taken from `shown()` rather than from `s`, so trimming and the port's
    // parsing match what `reject()` will compare later. Without this, a host read with surrounding
    // spaces would look like a typed change on an untouched form.
    m_saved = fieldsOf(shown());
}

// Builds settings from the fields: texts trimmed, server mode when the second choice is selected.
ArchiveHome::Settings TfrmArchivi::shown() const
{
    ArchiveHome::Settings s;
    s.server = cboModo->currentIndex() == 1;
    s.host = txtHost->text().trimmed();
    bool ok = false;
    s.port = txtPorta->text().trimmed().toInt(&ok);
    // An empty or non-numeric port becomes 0. For a server, `checkSettings` then rejects it with
    // the 1–65535 message.
    if (!ok)
        s.port = 0;
    s.database = txtDatabase->text().trimmed();
    s.user = txtUtente->text().trimmed();
    s.sslMode = cboSSL->currentText();
    s.folders = txtCartelle->text().trimmed();
    return s;
}

// In the folder mode the server fields and the trial button are disabled, but their values stay.
// They are still compared when closing, even though a folder save leaves the file's server keys
// untouched.
void TfrmArchivi::cboModoChange()
{
    const bool server = cboModo->currentIndex() == 1;
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtHost, txtPorta, txtDatabase, txtUtente, cboSSL, txtCartelle, cmdProva})
        w->setEnabled(server);
}

// The settings are checked before any connection is made. `passwordFor` hands over the password
// given at start only when host, port and user match the running server; otherwise the trial has
// no password.
void TfrmArchivi::cmdProvaClick()
{
    const ArchiveHome::Settings s = shown();
    if (const QString why = Archivi::checkSettings(s); !why.isEmpty()) {
        Msg::warning(why, this);
        return;
    }
    QString why;
    bool empty = false;
    {
        // The busy indicator covers only the connection attempt, and its scope ends before the
        // result is shown.
        ScreenKit::Busy busy;
        why = Archivi::tryServer(s, Archivi::passwordFor(s), &empty);
    }
    // The result replaces the status text: an error reason, success on an empty database, or plain
    // success.
    if (!why.isEmpty())
        lblStato->setText(why);
    else if (empty)
        lblStato->setText(QStringLiteral("Collegamento riuscito. Il database è vuoto: le tabelle degli archivi vi "
                                         "saranno create al primo avvio con il server."));
    else
        lblStato->setText(QStringLiteral("Collegamento riuscito."));
}

// On a refused check or a failed write, the operator is told and the snapshot stays as it was, so
// closing will still ask.
bool TfrmArchivi::save()
{
    const ArchiveHome::Settings s = shown();
    if (const QString why = Archivi::checkSettings(s); !why.isEmpty()) {
        Msg::warning(why, this);
        return false;
    }
    QString why;
    if (!Archivi::writeSettings(s, &why)) {
        Msg::error(QStringLiteral("Archivi.ini non si può scrivere (%1).").arg(why), this);
        return false;
    }
    // `s` comes from `shown()`, so this snapshot equals `fieldsOf(shown())` until something is
    // typed.
    m_saved = fieldsOf(s);
    Msg::information(QStringLiteral("Impostazioni salvate. La modifica vale dal prossimo avvio del programma."), this);
    return true;
}

void TfrmArchivi::cmdSalvaClick() { save(); }

void TfrmArchivi::cmdChiudiClick() { reject(); }

// Yes saves, and if the save fails the dialog stays open. No closes and discards the changes.
// Cancel keeps the dialog open.
void TfrmArchivi::reject()
{
    if (fieldsOf(shown()) != m_saved) {
        switch (Msg::yesNoCancel(QStringLiteral("Salvare le modifiche alle impostazioni degli archivi?"), this)) {
        case Msg::Answer::Yes:
            if (!save())
                return;
            break;
        case Msg::Answer::No:
            break;
        case Msg::Answer::Cancel:
            return;
        }
    }
    TDialog::reject();
}
