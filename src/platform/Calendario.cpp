/*
 * Builds the date picker: an Italian calendar whose weeks start on Monday, opened on today, with
 * Importa as the default button beside Annulla. choose() makes a fresh picker over the owner,
 * moves the selection to the start day and hands it to runModal with the marker; the callback
 * copies chosen() into the value returned. Importa stores the selected day and accepts only under
 * the markers it serves, and Annulla rejects with no day.
 */
#include "platform/Calendario.h"

#include "base/Formats.h"
#include "platform/Clock.h"
#include "platform/ScreenKit.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCalendario::TfrmCalendario(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Importazione data"), QSize(360, 300), true)
{
    setObjectName(QStringLiteral("frmCalendario"));
    Formats::applyProcessFormats();

    auto *caption = new QLabel(QStringLiteral("Importare una data:"), this);
    calAppuntamenti = new QCalendarWidget(this);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Today is only the default; choose() moves the selection to its start day before the picker
    // is shown.
    calAppuntamenti->setSelectedDate(Clock::today());
    btnImportaData = new QPushButton(QStringLiteral("Importa"), this);
    btnImportaData->setObjectName(QStringLiteral("btnImportaData"));
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnImportaData->setDefault(true);

    QHBoxLayout *buttons = ScreenKit::buttonRow({}, {btnImportaData, btnAnnulla});
    auto *v = new QVBoxLayout(this);
    v->addWidget(caption);
    v->addWidget(calAppuntamenti, 1);
    v->addLayout(buttons);

    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);
}

std::optional<QDate> TfrmCalendario::choose(QWidget *owner, const QString &marker, const QDate &start)
{
    std::optional<QDate> day;
    auto *d = new TfrmCalendario(owner);
    d->calAppuntamenti->setSelectedDate(start);
    // `day` is captured by reference and stays empty unless the callback runs, so a picker closed
    // without Importa gives nothing.
    runModal(d, marker, [&](TfrmCalendario *c) { day = c->chosen(); });
    return day;
}

void TfrmCalendario::btnImportaDataClick()
{
    static const QStringList served = {QStringLiteral("dataent"), QStringLiteral("datausc"), QStringLiteral("tableau"),
                                       QStringLiteral("schedine")};
    // Under any other marker Importa returns here with the picker still open and m_chosen
    // untouched.
    if (!served.contains(memory()))
        return;
    m_chosen = calAppuntamenti->selectedDate();
    accept();
}

// m_chosen is never set on this path, so chosen() stays empty.
void TfrmCalendario::btnAnnullaClick() { reject(); }
