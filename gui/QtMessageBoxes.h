#pragma once

#include "ui/MessageBoxes.h"

#include <QPointer>
#include <QWidget>

namespace passerelle::gui {

// The program's modal messages as QMessageBox. exec() runs a nested event loop, so the
// automatic mode's timer keeps ticking while a message is open.
class QtMessageBoxes final : public MessageBoxes {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }

    Answer information(const std::string& title, const std::string& text) override;
    void warning(const std::string& title, const std::string& text) override;
    Answer question(const std::string& title, const std::string& text) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace passerelle::gui
