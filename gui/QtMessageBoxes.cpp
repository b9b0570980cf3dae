/*
 * Shows the program's information, warning and question messages as modal QMessageBox dialogs over
 * the owner set beforehand, and turns the button pressed into the program's Answer values;
 * information and warning share one helper, question builds its own box.
 */
#include "QtMessageBoxes.h"

#include "QtText.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace passerelle::gui {

namespace {

int show(QMessageBox::Icon icon, const std::string& title, const std::string& text,
         QMessageBox::StandardButtons buttons, QWidget* owner) {
    QMessageBox box(icon, caption(title), caption(text), buttons, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setDefaultButton(QMessageBox::Ok);
    // A short text makes a narrow box whose title bar would cut the title: keep room for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer fills a new last row across every column, so the box is at least one and a
        // half times the title's width plus 96 pixels wide: a title 200 pixels wide asks for 396.
        int room = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 3 / 2 + 96;
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box.exec();
}

} // namespace

MessageBoxes::Answer QtMessageBoxes::information(const std::string& title,
                                                 const std::string& text) {
    // Anything but Ok, Cancel or the box closed another way, answers Cancel.
    return show(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                owner_) == QMessageBox::Ok
               ? Answer::Ok
               : Answer::Cancel;
}

void QtMessageBoxes::warning(const std::string& title, const std::string& text) {
    show(QMessageBox::Warning, title, text, QMessageBox::Ok, owner_);
}

MessageBoxes::Answer QtMessageBoxes::question(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Question, caption(title), caption(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setObjectName(QStringLiteral("messageBox"));
    // No is both the default and the Escape button, so Enter or Escape alone answers No.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

} // namespace passerelle::gui
