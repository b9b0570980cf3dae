#pragma once

#include "controls/ControlView.h"
#include "journal/Journal.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace passerelle::win32 {

// Draws the session's journal where its control says: each entry "sign time  text", oldest at
// the top, each kind with the sign, colour and weight journalLook gives it. A text wider than the
// list wraps onto further lines, indented under the text. The newest entry stays at the bottom of a
// full list as entries come, unless the user scrolled back. Entries are selected with the mouse and
// Shift/Ctrl (a click on any of its lines selects the whole entry), copied with Ctrl+C or the
// context menu ("Copier", "Tout copier"), as the journal file has them. Whenever the user scrolls,
// clicks or moves in the list, the entries then in view are told to `seen` (first and last index in
// the journal's entries).
//
// Each line is a row of its own in a list box of rows of one height: a list box scrolls by whole
// rows, and an entry several lines tall as one row left empty room below the newest entries
// with older ones out of view.
class JournalView : public ControlView {
public:
    using Seen = std::function<void(std::size_t first, std::size_t last)>;

    JournalView(WindowView& window, Journal& journal, Control& place, Seen seen = {});
    ~JournalView() override;

    void place() override;
    void command(int code) override;
    void drawItem(const DRAWITEMSTRUCT& item) override;

    // Copies the selected entries, or every entry, to the clipboard.
    void copySelected() const;
    void copyAll() const;
    // The context menu at a point on the screen.
    void showMenu(POINT screen);
    // Scrolls until the entry is in view (its first line at the top when the list allows),
    // and tells `seen` what the user now sees.
    void showEntry(std::size_t entry);
    // The user moved in the list: tells `seen` the entries in view.
    void tellSeen();

    // The entry a row of the list shows a line of.
    std::size_t entryOfRow(std::size_t row) const;
    // The first row of an entry.
    std::size_t firstRowOf(std::size_t entry) const;

private:
    void append(const JournalEntry& entry);
    void dropOldest();
    // Lays every entry out again at the list's width (a new size, font or DPI).
    void rewrap();
    // The lines of an entry's text at the list's width, and how far its further lines are
    // indented: under the text, after its first `prefixLength` characters (sign and time).
    std::vector<std::wstring> wrap(const std::wstring& text, JournalKind kind,
                                   std::size_t prefixLength, int& indent) const;
    std::wstring entryText(const JournalEntry& entry) const;
    std::wstring textOf(LRESULT row) const;
    HFONT fontFor(JournalKind kind) const;
    int rowCount() const;
    // Rows wholly in view.
    int rowsPerPage() const;
    bool lastRowInView() const;
    void scrollToBottom();
    std::vector<std::size_t> selectedEntries() const;
    void copy(const std::wstring& text) const;

    Journal& journal_;
    Seen seen_;
    // The first row of each entry, counted from the start of the session: the row in the list
    // is this less the rows of the entries dropped from a full journal.
    std::deque<std::uint64_t> firstRows_;
    std::uint64_t droppedRows_ = 0;
    int wrappedWidth_ = -1;
    UINT wrappedDpi_ = 0;
    // The window's font in bold, for failures; made again when the window's font changes.
    mutable HFONT boldFont_ = nullptr;
    mutable HFONT boldOf_ = nullptr;
    ScopedConnection added_;
    ScopedConnection dropped_;
};

} // namespace passerelle::win32
