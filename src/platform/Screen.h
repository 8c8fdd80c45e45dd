#pragma once
#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;

// A sub-screen: fixed border, no window buttons, shown modally by the screen that creates it.
// Its hidden lblMemory carries the caller's marker.
class TDialog : public QDialog {
    Q_OBJECT
public:
    TDialog(QWidget *parent, const QString &caption, QSize size, bool centredOnOpener = false);
    QLabel *lblMemory;
    QString memory() const;
    void setMemory(const QString &marker);

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_centredOnOpener;
};

// One of the long-lived screens (login, menu, the three apps): shown and hidden, never destroyed.
class TAppScreen : public QWidget {
    Q_OBJECT
public:
    TAppScreen(const QString &caption, bool maximised);
    // Shows this screen and hides `source`, in that order.
    void switchFrom(QWidget *source);

private:
    bool m_maximised;
};

// Shows a fresh sub-screen `d` modally, with the caller's marker in its lblMemory when there is
// one, and destroys it when it closes; `read` takes what it hands back before it goes.
template <class T, class Read> void runModal(T *d, const QString &marker, Read &&read)
{
    if (!marker.isNull())
        d->setMemory(marker);
    d->exec();
    read(d);
    delete d;
}

template <class T> void runModal(T *d, const QString &marker = QString())
{
    runModal(d, marker, [](T *) {});
}

// Creates a fresh sub-screen owned by `owner`, lets `prepare` fill it, shows it modally
// and destroys it when it closes.
template <class T, class Prepare> void openModal(QWidget *owner, const QString &marker, Prepare &&prepare)
{
    auto *d = new T(owner);
    if (!marker.isNull())
        d->setMemory(marker);
    prepare(d);
    runModal(d);
}

template <class T> void openModal(QWidget *owner, const QString &marker = QString())
{
    openModal<T>(owner, marker, [](T *) {});
}
