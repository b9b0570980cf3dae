#include "QtMessageBoxes.h"

#include "QtText.h"

#include <QMessageBox>

namespace passerelle::gui {

MessageBoxes::Answer QtMessageBoxes::information(const std::string& title,
                                                 const std::string& text) {
    QMessageBox box(QMessageBox::Information, caption(title), caption(text),
                    QMessageBox::Ok | QMessageBox::Cancel, owner_);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

} // namespace passerelle::gui
