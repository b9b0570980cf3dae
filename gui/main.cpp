#include "Desktop.h"
#include "QtSingleInstance.h"

#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/FolderWatcher.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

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
    auto cameraWatcher = passerelle::makeSystemFolderWatcher(passerelle::systemNativeFolderOf);
    auto startListWatcher = passerelle::makeSystemFolderWatcher(passerelle::systemNativeFolderOf);
    auto worker = passerelle::makeThreadFileWorker();
    // The results' own: a camera share that hangs holds up nothing else.
    auto resultWorker = passerelle::makeThreadFileWorker();
    auto journalWorker = passerelle::makeThreadFileWorker();
    passerelle::gui::QtSingleInstance single(passerelle::applicationFolder());
    passerelle::gui::Desktop desktop({*fs,
                                      clock,
                                      passerelle::applicationFolder(),
                                      passerelle::realConversions(),
                                      {},
                                      cameraWatcher.get(),
                                      startListWatcher.get(),
                                      worker.get(),
                                      nullptr,
                                      journalWorker.get(),
                                      &single,
                                      resultWorker.get()});
    desktop.start();
    if (desktop.program().alreadyRunning())
        return 0;
    int code = QApplication::exec();
    // The journal's last lines are on their way to the local disk: given a moment.
    passerelle::waitUntilIdle(*journalWorker, 3000);
    // A folder that stopped answering holds the worker in a call no one can cut short: leave
    // without waiting for it. The settings are written already.
    if (!worker->idle() || !resultWorker->idle() || !journalWorker->idle())
        std::_Exit(code);
    return code;
}
