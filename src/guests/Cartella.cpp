/*
 * A dialog that explains the folder kept for one saved guest card and opens it on request. The
 * constructor builds three rows, each a picture beside a wrapped text, plus a row holding the
 * folder's name and two buttons. setPosition must come before the open button is pressed. It
 * stores the card's position and shows the folder name. btnApriCartellaClick accepts only a
 * position that is a plain positive number, makes the folder when it is missing, hands it to the
 * desktop and closes the dialog as accepted.
 */
#include "guests/Cartella.h"

#include "base/SafeFile.h"
#include "base/Text.h"
#include "guests/Allegati.h"
#include "platform/Messages.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One explanatory row: a picture and what it stands for.
void explain(QGridLayout *grid, QWidget *parent, int row, const QString &icon, const QString &text)
{
    // The picture is disabled and takes no focus, so it cannot be clicked or reached with Tab; it
    // only illustrates its row.
    QToolButton *pic = ScreenKit::picture(parent, QString(), icon, QString(), 36);
    pic->setEnabled(false);
    pic->setFocusPolicy(Qt::NoFocus);
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // AlignTop keeps the picture level with the first line of a text that wraps onto several
    // lines.
    grid->addWidget(pic, row, 0, Qt::AlignTop);
    grid->addWidget(label, row, 1);
}

} // namespace

TfrmCartella::TfrmCartella(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Gestione cartella abbinata alla scheda corrente"), QSize(620, 360))
{
    setObjectName(QStringLiteral("frmCartella"));
    auto *grid = new QGridLayout;
    // Column 1 holds the texts; stretching it gives them all the spare width, so the pictures'
    // column stays narrow.
    grid->setColumnStretch(1, 1);
    explain(grid, this, 0, QStringLiteral("cartella"),
            QStringLiteral("Ogni scheda salvata in archivio può avere una cartella tutta sua, creata la prima volta "
                           "che la si apre nella cartella del programma e chiamata Cliente_ seguito dal numero "
                           "della scheda."));
    explain(grid, this, 1, QStringLiteral("allega"),
            QStringLiteral("Nella cartella si possono conservare quanti documenti si vuole (ad esempio la copia "
                           "digitale della carta di identità del cliente): basta copiarli o trascinarli nella "
                           "finestra che si apre."));
    explain(grid, this, 2, QStringLiteral("info"),
            QStringLiteral("Il nome della cartella segue il numero della scheda, non i dati del cliente: il "
                           "programma non sposta, non svuota e non cancella mai la cartella."));
    lblCartella = new QLabel(this);
    lblCartella->setObjectName(QStringLiteral("lblCartella"));
    // Plain text, so the folder name is shown exactly as built and never read as rich text.
    lblCartella->setTextFormat(Qt::PlainText);
    btnApriCartella = new QPushButton(QStringLiteral("Apri cartella"), this);
    btnApriCartella->setObjectName(QStringLiteral("btnApriCartella"));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    connect(btnApriCartella, &QPushButton::clicked, this, &TfrmCartella::btnApriCartellaClick);
    // Closing rejects, so the dialog ends as accepted only after a folder was actually opened.
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    // The stretch factor lets the label take the free width and pushes both buttons to the right
    // edge.
    buttons->addWidget(lblCartella, 1);
    buttons->addWidget(btnApriCartella);
    buttons->addWidget(btnChiudi);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addStretch();
    l->addLayout(buttons);
}

void TfrmCartella::setPosition(const QString &position)
{
    // Trimmed once here, so the label and the check in btnApriCartellaClick see the same text: "
    // 12 " becomes "12".
    m_position = Text::trimmed(position);
    // The operator sees which folder the button opens before pressing it.
    lblCartella->setText(QStringLiteral("Cartella della scheda: ")
                         + QFileInfo(Allegati::guestFolderPath(m_position)).fileName());
}

void TfrmCartella::btnApriCartellaClick()
{
    // Only a card's position names a folder: nothing else may reach the path.
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
    const QString path = Allegati::guestFolderPath(m_position);
    // "12" passes the pattern, while "", "0", "012", "-3" and "1a" fail it. Because of the
    // short-circuit, a failing position never reaches makeFolder, so no folder is made for it. The
    // same warning covers both a bad position and a folder that cannot be created.
    if (!number.match(m_position).hasMatch() || !SafeFile::makeFolder(path)) {
        Msg::warning(QStringLiteral("Attenzione: non è stato possibile creare la cartella abbinata alla scheda "
                                    "corrente.\n\r\n\rAccertarsi di possedere i privilegi di scrittura nella "
                                    "cartella di installazione del programma."),
                     this);
        return;
    }
    // The path goes to the desktop opener wrapped in double quotes, the same way btnEmailClick in
    // the card screen passes its mailto address.
    TMisc::Open(u'"' + path + u'"');
    accept();
}
