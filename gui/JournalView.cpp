/*
 * Fills the list once from the journal's entries, then keeps it in step through two connections:
 * each added entry appends a row and each dropped oldest entry deletes row 0, so row i always
 * shows entry i. The rows in view are reported through tellSeen, which wheel turns, mouse presses,
 * key presses and scroll-bar actions all trigger, the last one queued so the bar has its new value
 * first. Copying maps the selected row numbers back to the journal's entries and formats them with
 * JournalFile::line.
 */
#include "JournalView.h"

#include "QtText.h"
#include "journal/JournalFile.h"
#include "journal/JournalLook.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace passerelle::gui {

JournalView::JournalView(Journal& journal, Control& place, QWidget* parent, Seen seen)
    : QListWidget(parent), journal_(journal), seen_(std::move(seen)) {
    setObjectName(QString::fromStdString(place.name()));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole texts, wrapped: nothing is cut or hidden behind a tooltip.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setAlternatingRowColors(true);
    setAccessibleName(QStringLiteral("Journal"));
    for (const auto& entry : journal.entries())
        append(entry);
    scrollToBottom();
    // Held in state_ so the link to the control ends with the view.
    state_ = followControlState(*this, place);
    added_ = journal.added.connect([this](const JournalEntry& entry) {
        auto* bar = verticalScrollBar();
        // Taken before the row is added: at the end of the bar means following, and a reader
        // scrolled back (value below maximum) stays where they were. An empty list has value and
        // maximum both 0, so it follows.
        const bool following = bar->value() >= bar->maximum();
        append(entry);
        if (following) {
            // The new row's height is known once it is laid out.
            doItemsLayout();
            scrollToBottom();
        }
    });
    dropped_ = journal.oldestDropped.connect([this] { dropOldest(); });
    // The scroll bar's arrows, page clicks and dragging: the new position is set once the
    // action is done.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        // Queued because the bar's value changes only after actionTriggered returns; run at once,
        // tellSeen would see the old position.
        QMetaObject::invokeMethod(
            this, [this] { tellSeen(); }, Qt::QueuedConnection);
    });
}

void JournalView::tellSeen() {
    // Nothing to report with no listener, no rows, or a hidden list.
    if (!seen_ || count() == 0 || !isVisible())
        return;
    // Laid out first so indexAt finds rows at their present heights.
    doItemsLayout();
    const QRect inside = viewport()->rect();
    // The rows under the viewport's top and bottom edges, one pixel in from the left.
    const auto top = indexAt(QPoint(1, inside.top()));
    const auto bottom = indexAt(QPoint(1, inside.bottom()));
    if (!top.isValid())
        return;
    // A bottom edge below the last row means the list is shorter than the view. Example: three
    // rows filling half the view give top 0, bottom invalid, so seen(0, 2).
    const int last = bottom.isValid() ? bottom.row() : count() - 1;
    seen_(static_cast<std::size_t>(top.row()), static_cast<std::size_t>(last));
}

void JournalView::showRow(std::size_t row) {
    // Rows past the end are ignored.
    if (row >= static_cast<std::size_t>(count()))
        return;
    doItemsLayout();
    scrollToItem(item(static_cast<int>(row)), QAbstractItemView::PositionAtTop);
    tellSeen();
}

bool JournalView::viewportEvent(QEvent* event) {
    // The base handles the event first, so a wheel's scroll has taken effect before the rows in
    // view are read.
    const bool handled = QListWidget::viewportEvent(event);
    if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress)
        tellSeen();
    return handled;
}

void JournalView::append(const JournalEntry& entry) {
    // Paths are bytes in the system's encoding, the rest is the program's UTF-8: on the systems
    // the program runs on both read the same for the texts it writes.
    const auto look = journalLook(entry.kind);
    // For example: the sign, a space, the time, two spaces, then the text.
    auto* item = new QListWidgetItem(QString::fromUtf8(look.sign) + QLatin1Char(' ') +
                                     path(entry.time) + QStringLiteral("  ") + path(entry.text));
    if (look.colour)
        item->setForeground(QColor(look.colour->red, look.colour->green, look.colour->blue));
    if (look.bold) {
        QFont bold = font();
        bold.setBold(true);
        item->setFont(bold);
    }
    addItem(item);
}

void JournalView::dropOldest() {
    // takeItem only removes the row from the list; delete frees it.
    delete takeItem(0);
}

QString JournalView::copiedText(const std::vector<const JournalEntry*>& entries) {
    QString out;
    for (const auto* entry : entries) {
        auto line = JournalFile::line(*entry);
        // Each file line ends in CR LF, two characters; the copy ends each line with '\n' instead.
        line.resize(line.size() - 2); // without its CR LF
        out += path(line) + QLatin1Char('\n');
    }
    return out;
}

void JournalView::copySelected() const {
    // Rows and entries stay in step: both drop their oldest together.
    const auto& entries = journal_.entries();
    std::vector<const JournalEntry*> chosen;
    // Bound by both counts, so a row without an entry is never read.
    for (int row = 0; row < count() && static_cast<std::size_t>(row) < entries.size(); ++row)
        if (item(row)->isSelected())
            chosen.push_back(&entries[static_cast<std::size_t>(row)]);
    if (!chosen.empty())
        QApplication::clipboard()->setText(copiedText(chosen));
}

void JournalView::copyAll() const {
    std::vector<const JournalEntry*> all;
    for (const auto& entry : journal_.entries())
        all.push_back(&entry);
    QApplication::clipboard()->setText(copiedText(all));
}

void JournalView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelected();
        return;
    }
    QListWidget::keyPressEvent(event);
    // After the base has moved the current row and scrolled.
    tellSeen();
}

void JournalView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    auto* copy = menu.addAction(QStringLiteral("Copier"), this, [this] { copySelected(); });
    copy->setShortcut(QKeySequence::Copy);
    // "Copier" is greyed with nothing selected; "Tout copier" is always offered.
    copy->setEnabled(!selectedItems().isEmpty());
    menu.addAction(QStringLiteral("Tout copier"), this, [this] { copyAll(); });
    menu.exec(event->globalPos());
}

} // namespace passerelle::gui
