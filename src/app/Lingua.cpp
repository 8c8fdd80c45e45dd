#include "app/Lingua.h"

#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Lingua {

namespace {

// Qt 6 asks for the words of the file dialog's type column ("Folder", "Drive", "%1 File")
// under a context of its own that no Italian catalogue holds; the catalogue has the same words,
// translated, under the file dialog's own context, and this hands them over.
class FileTypeWords : public QTranslator {
public:
    FileTypeWords(const QTranslator *qt, QObject *parent) : QTranslator(parent), m_qt(qt) {}
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        for (const char *known : {"QFileDialog", "QFileSystemModel"}) {
            const QString t = m_qt->translate(known, source, disambiguation, n);
            if (!t.isEmpty())
                return t;
        }
        return QString();
    }

private:
    const QTranslator *m_qt;
};

} // namespace

bool installQtItalian(QCoreApplication &app)
{
    const QStringList folders = {ProgramFolder::file(QStringLiteral("translations")),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        auto *t = new QTranslator(&app);
        if (t->load(QStringLiteral("qtbase_it"), folder)) {
            QCoreApplication::installTranslator(t);
            QCoreApplication::installTranslator(new FileTypeWords(t, &app));
            return true;
        }
        delete t;
    }
    return false;
}

} // namespace Lingua
