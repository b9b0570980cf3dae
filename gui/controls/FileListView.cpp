/*
 * Mirrors a FileList in a Qt list widget and sends the user's choices back to it. The constructor
 * draws once, then redraws on each contentChanged. Clicks, keyboard moves and presses on empty
 * space all go through choose, which asks the control to click a row and passes a failing status
 * to the sink. redraw runs with the widget's signals blocked, so the row it sets from the control
 * is not reported as a user's choice.
 */
#include "controls/FileListView.h"

#include "QtText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace passerelle::gui {

FileListView::FileListView(FileList& files, FailureSink failures, QWidget* parent)
    : QListWidget(parent), files_(files), failures_(std::move(failures)) {
    setObjectName(QString::fromStdString(files.name()));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    redraw();
    state_ = followControlState(*this, files);
    content_ = files.contentChanged.connect([this] { redraw(); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    // Comparing the row before and after Qt's handling means only a key that really moved the
    // highlight selects anything; a key that leaves the row, or leaves no row, selects nothing.
    int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        choose(currentRow());
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    // Beside the names Qt would clear the highlight: the control says what stays chosen.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        // Returning before Qt's handler leaves the widget's selection untouched, and row -1 goes
        // to the control as it is.
        choose(-1);
        return;
    }
    QListWidget::mousePressEvent(event);
}

void FileListView::redraw() {
    QSignalBlocker quiet(this);
    const auto& names = files_.names();
    // The items are rebuilt only when the names differ from the ones last drawn; an equal list
    // keeps its items and its scroll position.
    if (names != shown_) {
        // The automatic mode re-reads the folder every second: keep the user's place.
        int scrolled = verticalScrollBar()->value();
        clear();
        QStringList items;
        items.reserve(static_cast<qsizetype>(names.size()));
        for (const auto& name : names)
            items.append(path(name));
        addItems(items);
        shown_ = names;
        // clear resets the scroll bar, so the saved value is put back after the rebuild.
        verticalScrollBar()->setValue(scrolled);
    }
    auto index = files_.listIndex();
    // An index outside the items, such as -1, or 5 with 3 items, clears both the current row and
    // the selection.
    if (index >= 0 && index < count()) {
        auto* chosen = item(static_cast<int>(index));
        // Reselecting only on a difference keeps each refresh from scrolling the list back to an
        // unchanged choice.
        if (currentRow() != index || !chosen->isSelected()) {
            setCurrentRow(static_cast<int>(index));
            chosen->setSelected(true);
            scrollToItem(chosen);
        }
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

void FileListView::choose(int row) {
    auto status = files_.click(row);
    // With an empty sink, a failing status is dropped.
    if (!status && failures_)
        failures_(status);
}

} // namespace passerelle::gui
