#include "controls/CheckBoxView.h"

#include "QtText.h"

namespace passerelle::gui {

CheckBoxView::CheckBoxView(CheckBox& box, QWidget* parent) : QCheckBox(parent), box_(box) {
    setObjectName(QString::fromStdString(box.name()));
    setText(caption(box.caption()));
    setTristate(true);
    redraw();
    state_ = followControlState(*this, box);
    changed_ = box.changed.connect([this] { redraw(); });
}

void CheckBoxView::nextCheckState() {
    box_.click();
    // The control may have been set back to its former state by its own handlers, which
    // raises no change: draw what it holds now either way.
    redraw();
}

void CheckBoxView::redraw() {
    switch (box_.value()) {
    case CheckBox::kChecked:
        setCheckState(Qt::Checked);
        break;
    case CheckBox::kGreyed:
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        setCheckState(Qt::Unchecked);
        break;
    }
}

} // namespace passerelle::gui
