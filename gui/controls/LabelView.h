#pragma once

#include "controls/ControlState.h"
#include "controls/Label.h"

#include <QLabel>

namespace passerelle::gui {

// Draws a Label. Texts are shown as plain text (a path may hold "<" or "&"). A label without a
// size in its control grows with its text; one with a size shortens a text too long for it as
// `elide` says (a path keeps its drive and its file name), and its tooltip gives the whole text.
class LabelView : public QLabel {
public:
    LabelView(Label& label, TextKind kind, QWidget* parent,
              Qt::TextElideMode elide = Qt::ElideNone);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void fit();

    Label& label_;
    TextKind kind_;
    Qt::TextElideMode elide_;
    QString full_;
    ScopedConnection state_;
    ScopedConnection changed_;
};

} // namespace passerelle::gui
