#pragma once

#include "controls/ControlState.h"
#include "journal/Journal.h"

#include <QListWidget>

#include <functional>

namespace passerelle::gui {

// Draws the session's journal in the place its control gives: one row per entry, oldest at
// the top, "sign time  text" with the whole text wrapped over as many lines as it needs, each
// kind with the sign, colour and weight journalLook gives it. The newest row stays in
// view as entries come, unless the user scrolled back to read. Rows can be selected and copied
// (Ctrl+C, or the context menu "Copier" and "Tout copier"), as the journal file writes them.
// Whenever the user scrolls, clicks or moves in the list, the rows then in view are told to
// `seen` (first and last row of the journal's entries).
class JournalView : public QListWidget {
public:
    using Seen = std::function<void(std::size_t first, std::size_t last)>;

    JournalView(Journal& journal, Control& place, QWidget* parent, Seen seen = {});

    // Scrolls until the row is in view, and tells `seen` what the user now sees.
    void showRow(std::size_t row);

    // The lines copied for these entries, one per entry.
    static QString copiedText(const std::vector<const JournalEntry*>& entries);

    // Copies the selected rows, or every row.
    void copySelected() const;
    void copyAll() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void append(const JournalEntry& entry);
    void dropOldest();
    void tellSeen();

    Journal& journal_;
    Seen seen_;
    ScopedConnection state_;
    ScopedConnection added_;
    ScopedConnection dropped_;
};

} // namespace passerelle::gui
