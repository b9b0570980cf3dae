#pragma once

#include "controls/ControlView.h"
#include "journal/Journal.h"

#include <cstddef>
#include <functional>
#include <string>

namespace passerelle::win32 {

// Draws the session's journal where its control says: one row per entry, "time  text", oldest
// at the top; failures in red and warnings in brown, each behind a mark ("✖", "⚠") that says so
// without colour. The newest row stays in view as entries come, unless the user scrolled back;
// a text wider than the list wraps onto further lines of its row. Rows are selected with the mouse
// and Shift/Ctrl, copied with Ctrl+C or the context menu ("Copier", "Tout copier"), as the journal
// file has them. Whenever the user scrolls, clicks or moves in the list, the rows then in view
// are told to `seen` (first and last row of the journal's entries).
class JournalView : public ControlView {
public:
    using Seen = std::function<void(std::size_t first, std::size_t last)>;

    JournalView(WindowView& window, Journal& journal, Control& place, Seen seen = {});
    ~JournalView() override;

    void place() override;
    void drawItem(const DRAWITEMSTRUCT& item) override;

    // Copies the selected rows, or every row, to the clipboard.
    void copySelected() const;
    void copyAll() const;
    // The context menu at a point on the screen.
    void showMenu(POINT screen);
    // Scrolls until the row is in view, and tells `seen` what the user now sees.
    void showRow(std::size_t row);
    // The user moved in the list: tells `seen` the rows in view.
    void tellSeen();

private:
    void append(const JournalEntry& entry);
    std::wstring rowText(const JournalEntry& entry) const;
    std::wstring textOf(LRESULT row) const;
    // Where a row's text goes inside the row, and how high a row holding `text` must be.
    RECT textBoxIn(RECT row) const;
    LPARAM heightOf(const std::wstring& text) const;
    void copy(const std::wstring& text) const;
    // Whether the last row is wholly in view; and the top row that shows the last rows with no
    // room left below them (the list full, the newest at the bottom).
    bool lastRowInView() const;
    LRESULT bottomTopIndex() const;
    void scrollToBottom();

    Journal& journal_;
    Seen seen_;
    ScopedConnection added_;
    ScopedConnection dropped_;
};

} // namespace passerelle::win32
