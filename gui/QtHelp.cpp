/*
 * Finds guide.html in the folders given at construction, tried in their order, and hands it to the
 * system's URL handler, reporting in an Opening whether it was found, its native path, whether it
 * opened and, if not, why.
 */
#include "QtHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace passerelle::gui {

QStringList QtHelp::programFolders() {
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.path(), program.filePath(QStringLiteral("../share/doc/passerelle"))};
}

Help::Opening QtHelp::openGuide() {
    Opening opening;
    QString guide;
    for (const auto& folder : folders_) {
        const QFileInfo candidate(QDir(folder), QStringLiteral("guide.html"));
        if (candidate.isFile()) {
            guide = candidate.absoluteFilePath();
            break;
        }
    }
    // Not found: `where` still names the path it would have in the first folder, cleaned and with
    // native separators, and `found` stays false; with no folders it is left as constructed.
    if (guide.isEmpty()) {
        if (!folders_.isEmpty())
            opening.where =
                QDir::toNativeSeparators(
                    QDir::cleanPath(
                        QDir(folders_.front()).absoluteFilePath(QStringLiteral("guide.html"))))
                    .toStdString();
        return opening;
    }
    opening.found = true;
    opening.where = QDir::toNativeSeparators(QDir::cleanPath(guide)).toStdString();
    opening.opened = QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
    if (!opening.opened)
        opening.why = "aucun navigateur n'a pris la page";
    return opening;
}

} // namespace passerelle::gui
