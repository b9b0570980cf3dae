#include "startlist/LogicaReader.h"

#include <algorithm>

namespace passerelle {

namespace {

// Walks the comma-separated fields of a line front to back, so a long line whose useful
// fields are its first few costs a single pass and no list.
class Fields {
public:
    explicit Fields(std::string_view line) : rest_(line) {}

    // The next field; empty once the line is used up (callers have counted the fields first).
    std::string take() {
        auto comma = rest_.find(',');
        std::string field(rest_.substr(0, comma));
        rest_.remove_prefix(comma == std::string_view::npos ? rest_.size() : comma + 1);
        return field;
    }

private:
    std::string_view rest_;
};

} // namespace

LineKind lineKind(std::string_view line) {
    return !line.empty() && line.front() != ',' ? LineKind::RaceHeader : LineKind::Competitor;
}

bool LogicaReader::next(LogicaLine& line) {
    std::string_view raw;
    if (!cursor_.next(raw))
        return false;
    line.number = ++number_;
    line.raw = raw;
    line.kind = lineKind(raw);
    line.fields = static_cast<std::size_t>(std::count(raw.begin(), raw.end(), ',')) + 1;

    if (line.kind == LineKind::RaceHeader) {
        line.complete = line.fields >= kRaceHeaderFields;
        line.header = {};
        if (line.complete) {
            Fields f(raw);
            line.header.raceNumber = f.take();
            line.header.round = f.take();
            line.header.heat = f.take();
            line.header.raceName = f.take();
        }
        return true;
    }

    if (raw.empty()) {
        line.complete = true;
        line.competitor = last_;
        line.competitor.bib.clear();
        return true;
    }
    line.complete = line.fields >= kCompetitorFields;
    line.competitor = {};
    if (line.complete) {
        Fields f(raw);
        f.take(); // always empty: the line begins with its comma
        line.competitor.bib = f.take();
        line.competitor.lane = f.take();
        line.competitor.lastName = f.take();
        line.competitor.firstName = f.take();
        line.competitor.club = f.take();
        last_ = line.competitor;
    }
    return true;
}

} // namespace passerelle
