/*
 * Keeps a list widget in step with a PlainList by appending only the lines past those already
 * shown.
 */
#include "controls/PlainListView.h"

#include "QtText.h"

namespace passerelle::gui {

PlainListView::PlainListView(PlainList& list, QWidget* parent) : QListWidget(parent), list_(list) {
    setObjectName(QString::fromStdString(list.name()));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    redraw();
    state_ = followControlState(*this, list);
    changed_ = list.changed.connect([this] { redraw(); });
}

void PlainListView::redraw() {
    const auto& items = list_.items();
    auto shown = static_cast<std::size_t>(count());
    // Only the last shown row is compared. Example: with 3 rows shown and 5 unsorted items where
    // items[2] matches row 2, rows 3 and 4 are added. A sorted or shorter list is redrawn in full.
    bool appended = !list_.sorted() && items.size() >= shown &&
                    (shown == 0 || item(count() - 1)->text() == fileLine(items[shown - 1]));
    if (!appended) {
        clear();
        shown = 0;
    }
    for (std::size_t i = shown; i < items.size(); ++i)
        addItem(fileLine(items[i]));
}

} // namespace passerelle::gui
