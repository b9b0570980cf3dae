#include "controls/LabelView.h"

#include "QtText.h"

namespace passerelle::gui {

LabelView::LabelView(Label& label, TextKind kind, QWidget* parent)
    : QLabel(parent), label_(label), kind_(kind) {
    setObjectName(QString::fromStdString(label.name()));
    setTextFormat(Qt::PlainText);
    redraw();
    state_ = followControlState(*this, label);
    changed_ = label.changed.connect([this] { redraw(); });
}

void LabelView::redraw() {
    const auto& text = label_.caption();
    QString shown = kind_ == TextKind::Caption ? caption(text) : path(text);
    setText(shown);
    if (label_.toolTip().empty())
        setToolTip(shown);
    const Rect& r = label_.geometry();
    if (r.width <= 0 || r.height <= 0)
        adjustSize();
}

} // namespace passerelle::gui
