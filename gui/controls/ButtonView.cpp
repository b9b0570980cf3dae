#include "controls/ButtonView.h"

#include "QtText.h"

namespace passerelle::gui {

ButtonView::ButtonView(Button& button, QWidget* parent) : QPushButton(parent), button_(button) {
    setObjectName(QString::fromStdString(button.name()));
    setText(caption(button.caption()));
    // Keyboard users reach buttons with Tab; Enter anywhere must not press one by itself.
    setAutoDefault(false);
    state_ = followControlState(*this, button);
    caption_ = button.captionChanged.connect([this] { setText(caption(button_.caption())); });
    connect(this, &QPushButton::clicked, this, [this] { button_.click(); });
}

} // namespace passerelle::gui
