#include "Desktop.h"

#include "platform/Clock.h"
#include "platform/SystemFileSystem.h"
#include "ui/Conversions.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("passerelle"));
    QApplication::setDesktopFileName(QStringLiteral("passerelle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/passerelle/passerelle.png")));

    auto fs = passerelle::makeSystemFileSystem();
    passerelle::SystemClock clock;
    passerelle::gui::Desktop desktop(
        {*fs, clock, passerelle::applicationFolder(), passerelle::realConversions(), {}});
    desktop.start();
    return QApplication::exec();
}
