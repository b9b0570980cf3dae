#include "controls/PlainList.h"

#include "platform/Text.h"

#include <algorithm>

namespace passerelle {

namespace {
const std::string kNoEntry;

struct ListOrder {
    bool operator()(const std::string& a, const std::string& b) const {
        return text::lessIgnoringCase(a, b);
    }
};
} // namespace

PlainList::PlainList(std::string name, bool sorted, Rect geometry)
    : Control(std::move(name), geometry), sorted_(sorted) {}

void PlainList::addItem(std::string item) {
    if (sorted_) {
        auto at = std::upper_bound(items_.begin(), items_.end(), item, ListOrder{});
        items_.insert(at, std::move(item));
    } else {
        items_.push_back(std::move(item));
    }
    changed.emit();
}

const std::string& PlainList::list(long i) const {
    if (i < 0 || i >= listCount())
        return kNoEntry;
    return items_[static_cast<std::size_t>(i)];
}

void PlainList::clear() {
    if (items_.empty())
        return;
    items_.clear();
    changed.emit();
}

bool PlainList::contains(const std::string& item) const {
    if (!sorted_)
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    // lessIgnoringCase breaks ties on the bytes, so it is a strict total order and equal
    // entries under it are exactly equal strings.
    return std::binary_search(items_.begin(), items_.end(), item, ListOrder{});
}

} // namespace passerelle
