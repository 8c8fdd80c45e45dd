#include "billing/VoceDialog.h"

#include "base/Amount.h"
#include "base/Text.h"
#include "billing/AmountField.h"
#include "billing/BillVat.h"
#include "billing/PriceList.h"
#include "billing/VatCombo.h"
#include "platform/Messages.h"
#include "platform/ScreenKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A price is typed with at most this many characters; a normalised or loaded one may be longer.
constexpr int kTypedPrice = 7;
} // namespace

TVoceDialog::TVoceDialog(QWidget *parent, const QString &caption, const QString &applyText)
    : TDialog(parent, caption, QSize(520, 220))
{
    txtNomeVoce = new QLineEdit(this);
    txtNomeVoce->setObjectName(QStringLiteral("txtNomeVoce"));
    txtNomeVoce->setMaxLength(PriceList::NameWidth);
    txtPrezzo = new QLineEdit(QStringLiteral("0,00"), this);
    txtPrezzo->setObjectName(QStringLiteral("txtPrezzo"));
    txtPrezzo->setMaxLength(PriceList::EditPriceChars);
    txtPrezzo->setAlignment(Qt::AlignRight);
    txtPrezzo->setFixedWidth(110);
    m_price = new AmountField(txtPrezzo, Amount::normalisePrice, QStringLiteral("nel prezzo unitario"));
    m_price->setTypedLimit(kTypedPrice);
    cmbIva = new VatCombo(this);
    cmbIva->setObjectName(QStringLiteral("cmbIva"));
    cmbIva->setFixedWidth(80);
    imgEuro = new QLabel(this);
    imgEuro->setObjectName(QStringLiteral("imgEuro"));
    imgEuro->setPixmap(QIcon(QStringLiteral(":/icons/euro.svg")).pixmap(22, 22));
    btnApplica = new QPushButton(applyText, this);
    btnApplica->setObjectName(QStringLiteral("btnApplica"));
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setAutoDefault(false);
    // Clicked, the buttons leave the focus where it is: the price is checked once, by Applica
    // itself, and Annulla asks about it instead of refusing it first.
    btnApplica->setFocusPolicy(Qt::TabFocus);
    btnAnnulla->setFocusPolicy(Qt::TabFocus);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Nome del prodotto o servizio:"), this), 0, 0, 1, 3);
    g->addWidget(txtNomeVoce, 1, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Prezzo unitario:"), this), 2, 0);
    g->addWidget(imgEuro, 2, 1);
    g->addWidget(txtPrezzo, 2, 2, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("IVA:"), this), 3, 0);
    g->addWidget(cmbIva, 3, 2, Qt::AlignLeft);
    g->setColumnStretch(2, 1);
    QHBoxLayout *buttons = ScreenKit::buttonRow({}, {btnApplica, btnAnnulla});
    auto *v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch();
    v->addLayout(buttons);

    auto *chain = new ScreenKit::EnterChain({txtNomeVoce, txtPrezzo, btnApplica}, this, false);
    Q_UNUSED(chain);
    setTabOrder(txtNomeVoce, txtPrezzo);
    setTabOrder(txtPrezzo, cmbIva);
    setTabOrder(cmbIva, btnApplica);
    setTabOrder(btnApplica, btnAnnulla);

    connect(btnApplica, &QPushButton::clicked, this, &TVoceDialog::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TVoceDialog::reject);
}

void TVoceDialog::showEvent(QShowEvent *e)
{
    TDialog::showEvent(e);
    m_openedName = Text::trimmed(txtNomeVoce->text());
    m_openedPrice = Text::trimmed(txtPrezzo->text());
    m_openedVat = cmbIva->code();
    txtNomeVoce->setFocus();
}

void TVoceDialog::reject()
{
    const bool changed = Text::trimmed(txtNomeVoce->text()) != m_openedName
                         || Text::trimmed(txtPrezzo->text()) != m_openedPrice || cmbIva->code() != m_openedVat;
    if (changed) {
        switch (Msg::yesNoCancel(QStringLiteral("Salvare le modifiche alla voce?"), this)) {
        case Msg::Answer::Yes:
            // The item goes into the list as Applica puts it; a refused one keeps the dialog.
            btnApplicaClick();
            return;
        case Msg::Answer::No:
            break;
        case Msg::Answer::Cancel:
            return;
        }
    }
    TDialog::reject();
}

void TVoceDialog::btnApplicaClick()
{
    if (Text::isBlank(txtNomeVoce->text())) {
        Msg::warning(
            QStringLiteral("Attenzione: non è stato indicato alcun nome da attribuire al prodotto o servizio."), this);
        txtNomeVoce->setFocus();
        return;
    }
    // The VAT is kept under the item's name in an INI file, whose keys cannot hold every name.
    if (!cmbIva->code().isEmpty() && !BillVat::keyable(txtNomeVoce->text())) {
        Msg::warning(QStringLiteral("Attenzione: il nome di una voce con l'IVA indicata non può contenere il segno = "
                                    "né cominciare con ; # o [."),
                     this);
        txtNomeVoce->setFocus();
        return;
    }
    // The price is checked on leaving its field; applying without leaving it gets the same.
    if (!m_price->finish())
        return;
    m_applied = PriceList::makeLine(txtNomeVoce->text(), txtPrezzo->text());
    m_appliedVat = cmbIva->code();
    accept();
}
