/*
 * Shows a Label's text, converted by its kind, and redraws it on each change and refits it on each
 * resize. redraw keeps the whole text in full_, and fit derives the displayed text from it, so
 * eliding never loses the original.
 */
#include "controls/LabelView.h"

#include "QtText.h"

namespace passerelle::gui {

LabelView::LabelView(Label& label, TextKind kind, QWidget* parent, Qt::TextElideMode elide)
    : QLabel(parent), label_(label), kind_(kind), elide_(elide) {
    setObjectName(QString::fromStdString(label.name()));
    setTextFormat(Qt::PlainText);
    redraw();
    state_ = followControlState(*this, label);
    changed_ = label.changed.connect([this] { redraw(); });
}

void LabelView::redraw() {
    const auto& text = label_.caption();
    full_ = kind_ == TextKind::Caption ? caption(text) : path(text);
    if (label_.toolTip().empty())
        setToolTip(full_);
    const Rect& r = label_.geometry();
    // A zero or negative width or height means the control gave no size, so the label shows its
    // whole text and sizes itself to it.
    if (r.width <= 0 || r.height <= 0) {
        setText(full_);
        adjustSize();
        return;
    }
    fit();
}

void LabelView::fit() {
    if (elide_ == Qt::ElideNone || wordWrap())
        setText(full_);
    else
        setText(fontMetrics().elidedText(full_, elide_, contentsRect().width()));
}

void LabelView::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

} // namespace passerelle::gui
