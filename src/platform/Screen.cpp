/*
 * TDialog is a fixed-size dialog with a hidden label that carries a marker string. Each time it is
 * shown it centres itself on its opener's window or on the primary screen. TAppScreen is a
 * parentless window; unless it is maximised, an event filter recentres it on every show.
 * switchFrom shows the screen before hiding the one it replaces.
 */
#include "platform/Screen.h"

#include "platform/ScreenKit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

TDialog::TDialog(QWidget *parent, const QString &caption, QSize size, bool centredOnOpener)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_centredOnOpener(centredOnOpener)
{
    ScreenKit::applyHouseStyle();
    setWindowTitle(caption);
    setFixedSize(size);
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();
}

QString TDialog::memory() const { return lblMemory->text(); }

void TDialog::setMemory(const QString &marker) { lblMemory->setText(marker); }

void TDialog::showEvent(QShowEvent *e)
{
    QRect area;
    // The opener's whole window frame is used, not just the parent widget, when centring on the
    // opener is asked for.
    if (m_centredOnOpener && parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // The area is invalid when there is no primary screen, and the dialog then stays where it is.
    // For example, area 1920x1080 (centre 959,539) and dialog 400x300 (centre 199,149) give a move
    // to 760,390.
    if (area.isValid())
        move(area.center() - rect().center());
    QDialog::showEvent(e);
}

namespace {
// A window of fixed size (login, change password) stands in the middle of the screen every time
// it is shown, wherever it stood before.
class CentreOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isMaximized())
                if (QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
                    w->move(s->availableGeometry().center() - w->frameGeometry().center()
                            + w->frameGeometry().topLeft());
        // Returning false lets the Show event go on to the window.
        return false;
    }
};
} // namespace

TAppScreen::TAppScreen(const QString &caption, bool maximised) : QWidget(nullptr), m_maximised(maximised)
{
    ScreenKit::applyHouseStyle();
    setWindowTitle(caption);
    if (!maximised)
        installEventFilter(new CentreOnShow(this));
}

void TAppScreen::switchFrom(QWidget *source)
{
    if (m_maximised)
        showMaximized();
    else
        show();
    // The new screen is shown before the source is hidden, so a window stays on screen during the
    // switch.
    if (source)
        source->hide();
}
