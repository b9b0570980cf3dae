#pragma once

#include "controls/Control.h"

#include <string>
#include <vector>

namespace passerelle {

// An ordered list of strings. A sorted list keeps its entries in the order a file list shows
// names (text::lessIgnoringCase), so that it can be walked beside a listing.
class PlainList : public Control {
public:
    PlainList(std::string name, bool sorted, Rect geometry = {});

    bool sorted() const { return sorted_; }

    // Appends, or in a sorted list inserts where the order wants it (after equal entries).
    void addItem(std::string item);
    // Entry i counted from 0; "" at or past the end.
    const std::string& list(long i) const;
    long listCount() const { return static_cast<long>(items_.size()); }
    void clear();
    const std::vector<std::string>& items() const { return items_; }

    // Exact look-up in a sorted list, in O(log n); in an unsorted one, a linear search.
    bool contains(const std::string& item) const;

    Event<> changed; // entries added or removed, for drawing

private:
    bool sorted_;
    std::vector<std::string> items_;
};

} // namespace passerelle
