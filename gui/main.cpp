#include "Desktop.h"

#include "platform/Clock.h"
#include "platform/FolderWatcher.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("passerelle"));
    QApplication::setDesktopFileName(QStringLiteral("passerelle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/passerelle/passerelle.png")));
    // The program speaks French whatever the system's language, Qt's own buttons too
    // ("Annuler"); without the translation they stay in English.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    auto fs = passerelle::makeSystemFileSystem();
    passerelle::SystemClock clock;
    auto watcher = passerelle::makeSystemFolderWatcher(passerelle::systemNativeFolderOf);
    passerelle::gui::Desktop desktop({*fs,
                                      clock,
                                      passerelle::applicationFolder(),
                                      passerelle::realConversions(),
                                      {},
                                      watcher.get()});
    desktop.start();
    return QApplication::exec();
}
