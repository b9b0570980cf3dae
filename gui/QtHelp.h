#pragma once

#include "ui/Help.h"

#include <QStringList>

namespace passerelle::gui {

// Opens guide.html in the system's browser (QDesktopServices), from the first of `folders`
// that holds it: beside the program in the build tree, then where an install puts it.
class QtHelp final : public Help {
public:
    explicit QtHelp(QStringList folders) : folders_(std::move(folders)) {}

    // The program's folder, then ../share/doc/passerelle.
    static QStringList programFolders();

    Opening openGuide() override;

private:
    QStringList folders_;
};

} // namespace passerelle::gui
