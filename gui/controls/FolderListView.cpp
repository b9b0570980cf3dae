#include "controls/FolderListView.h"

#include "QtText.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

namespace passerelle::gui {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;

// Indents each entry by its depth below the drive's root.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indent(index);
        return size;
    }

private:
    static int indent(const QModelIndex& index) { return 10 * index.data(kDepthRole).toInt(); }
};

} // namespace

FolderListView::FolderListView(FolderList& folders, FailureSink failures, QWidget* parent)
    : QListWidget(parent), folders_(folders), failures_(std::move(failures)) {
    setObjectName(QString::fromStdString(folders.name()));
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // A click must never move the list under the pointer, or the second click of a double
    // click lands on another folder: the list scrolls only when it shows another folder, and
    // when the keyboard moves the highlight.
    setAutoScroll(false);
    redraw();
    state_ = followControlState(*this, folders);
    content_ = folders.contentChanged.connect([this] { redraw(); });
    // By index, not by item: opening a folder replaces every item while Qt still reports the
    // double click.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { report(folders_.click(index.row())); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { report(folders_.open(index.row())); });
}

void FolderListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentRow() >= 0)
            report(folders_.open(currentRow()));
        return;
    }
    int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) {
        scrollToItem(currentItem());
        report(folders_.click(currentRow()));
    }
}

void FolderListView::redraw() {
    QSignalBlocker quiet(this);
    const auto& entries = folders_.entries();
    const bool anotherFolder = entries != shown_;
    if (anotherFolder) {
        clear();
        QIcon root = style()->standardIcon(QStyle::SP_DriveHDIcon);
        QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
        QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        for (const auto& entry : entries) {
            auto* item = new QListWidgetItem(entry.depth == 0 ? root
                                             : entry.open     ? open
                                                              : closed,
                                             path(entry.name), this);
            item->setData(kDepthRole, entry.depth);
        }
        shown_ = entries;
    }
    auto index = folders_.listIndex();
    if (index >= 0 && index < count()) {
        setCurrentRow(static_cast<int>(index));
        // Show the path from the root down as far as the list allows, the highlight always.
        // A highlight that moved within the same folder (a click) leaves the list where it is.
        if (anotherFolder) {
            scrollToTop();
            scrollToItem(item(static_cast<int>(index)));
        }
    } else {
        clearSelection();
    }
}

void FolderListView::report(const Status& status) {
    if (!status && failures_)
        failures_(status);
}

} // namespace passerelle::gui
