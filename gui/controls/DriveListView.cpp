/*
 * Shows a drive list as a combo box: its items mirror the list's drives and its current index the
 * selected drive, the list is refreshed before the popup opens, and a user's choice goes to
 * chooseAt, any failure to the sink.
 */
#include "controls/DriveListView.h"

#include "QtText.h"

#include <QSignalBlocker>
#include <QStyle>

namespace passerelle::gui {

DriveListView::DriveListView(DriveList& drives, FailureSink failures, QWidget* parent)
    : QComboBox(parent), drives_(drives), failures_(std::move(failures)) {
    setObjectName(QString::fromStdString(drives.name()));
    redraw();
    state_ = followControlState(*this, drives);
    content_ = drives.contentChanged.connect([this] { redraw(); });
    connect(this, &QComboBox::activated, this, [this](int index) { choose(index); });
}

void DriveListView::showPopup() {
    drives_.refresh();
    QComboBox::showPopup();
}

void DriveListView::redraw() {
    // Signals are blocked so that clearing, refilling and setCurrentIndex emit nothing while the
    // box is rebuilt.
    QSignalBlocker quiet(this);
    const auto& list = drives_.drives();
    QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    bool same = count() == static_cast<int>(list.size());
    for (int i = 0; same && i < count(); ++i)
        same = itemText(i) == path(list[static_cast<std::size_t>(i)]);
    // Items are rebuilt only when a count or text differs; otherwise the existing ones stay.
    if (!same) {
        clear();
        for (const auto& d : list)
            addItem(icon, path(d));
    }
    int current = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == drives_.drive())
            current = static_cast<int>(i);
    if (current < 0 && !drives_.drive().empty()) {
        // The selected drive has gone away: still say which one the list stands on.
        addItem(icon, path(drives_.drive()));
        current = count() - 1;
    }
    // With no drive selected, -1 leaves the box showing none.
    setCurrentIndex(current);
}

void DriveListView::choose(int index) {
    if (auto status = drives_.chooseAt(index); !status && failures_)
        failures_(status);
    redraw();
}

} // namespace passerelle::gui
