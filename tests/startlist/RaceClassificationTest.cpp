#include "startlist/RaceClassification.h"

#include <gtest/gtest.h>

namespace passerelle {

void PrintTo(const ClassifiedRace& r, std::ostream* os) {
    *os << "{round \"" << r.round << "\", distance \"" << r.distance << "\", category \""
        << r.category << "\", name \"" << r.raceName << "\", RaceId \"" << r.raceId << "\"}";
}

namespace {

RaceHeader header(std::string number, std::string round, std::string heat, std::string name) {
    return {std::move(number), std::move(round), std::move(heat), std::move(name)};
}

TEST(RaceClassification, FirstRaceOfARun) {
    struct Row {
        RaceHeader in;
        ClassifiedRace out; // round, distance, category, name written, RaceId
    };
    const Row rows[] = {
        {header("12", "1", "2", "100m CAF"), {"S", "100", "CAF", "100m CAF", "12S2CAF"}},
        {header("3", "4", "1", "50m haies MIM"), {"F", "100", "MIM", "50m haies MIM", "3F1MIM"}},
        {header("7", "4", "1", "4X100m CAM"), {"F", "400", "CAM", "4X100m CAM", "7F1CAM"}},
        {header("9", "3", "2", "1 500m ESF/JUF"),
         {"SF", "1500", "ESF", "1 500m ESF/JUF", "9SF2ESF"}},
        {header("20", "4", "1", "100m CAF Finale directe"),
         {"F", "100", "CAF", "100m CAF Finale 1", "20F1CAF"}},
        {header("21", "2", "1", "Marche 3000m VEF"),
         {"2", "Marche3000", "VEF", "Marche 3000m VEF", "2121VEF"}},
        {header("5", "2", "1", "400m SEM"), {"2", "400", "SEM", "400m SEM", "521SEM"}},
        // Only the whole field is re-coded.
        {header("5", " 1", "1", "x"), {" 1", "", "", "x", "5 11"}},
        {header("5", "11", "1", "x"), {"11", "", "", "x", "5111"}},
        // The first "m" ends the distance, even at the very start.
        {header("1", "2", "1", "marche 5000m"), {"2", "", "", "marche 5000m", "121"}},
        {header("1", "2", "1", "4x100m CAM"), {"2", "4x100", "CAM", "4x100m CAM", "121CAM"}},
        {header("1", "2", "1", "4X1 500m"), {"2", "6000", "", "4X1 500m", "121"}},
        {header("1", "2", "1", "4X1 000m"), {"2", "4000", "", "4X1 000m", "121"}},
        {header("1", "2", "1", "80m"), {"2", "100", "", "80m", "121"}},
        // Positions come from the name as read, characters from the trimmed name.
        {header("1", "2", "1", " 100m CAF"), {"2", "100", "AF", " 100m CAF", "121AF"}},
        // "/" gives the three characters after it, fewer at the end, none past it.
        {header("1", "2", "1", "200m X/JUN"), {"2", "200", "JUN", "200m X/JUN", "121JUN"}},
        {header("1", "2", "1", "200m X/J"), {"2", "200", "J", "200m X/J", "121J"}},
        {header("1", "2", "1", "200m X/"), {"2", "200", "", "200m X/", "121"}},
        // The last code of the list that occurs wins, and any code over "/".
        {header("1", "2", "1", "ATx EAy"), {"2", "", "EAy", "ATx EAy", "121EAy"}},
        {header("1", "2", "1", "EAy ATx"), {"2", "", "EAy", "EAy ATx", "121EAy"}},
        {header("1", "2", "1", "TCF/SEM"), {"2", "", "TCF", "TCF/SEM", "121TCF"}},
        {header("1", "2", "1", "ca pou"), {"2", "", "", "ca pou", "121"}}, // case counts
        // A direct final: the trimmed name before "directe", then the heat.
        {header("1", "2", "3", "directe"), {"2", "", "", "3", "123"}},
        {header("1", "2", "3", "  60m directe"), {"2", "60", "", "60m di3", "123"}},
    };
    for (const auto& row : rows) {
        RaceClassification classification;
        EXPECT_EQ(classification.classify(row.in), row.out) << row.in.raceName;
    }
}

TEST(RaceClassification, DistanceAndCategoryCarryToTheNextRace) {
    struct Step {
        std::string name;
        std::string distance;
        std::string category;
    };
    const Step steps[] = {
        {"Longueur", "", ""},            // nothing to carry yet
        {"50m haies MIM", "100", "MIM"}, // carried value is the normalised one
        {"Longueur", "100", "MIM"},
        {"Hauteur /ESF", "100", "ESF"},
        {"200m", "200", "ESF"},
        {"marche", "", "ESF"}, // an "m" at position 1 sets an empty distance
        {"Poids CAM", "", "CAM"},
    };
    RaceClassification classification;
    for (const auto& step : steps) {
        auto race = classification.classify(header("1", "1", "1", step.name));
        EXPECT_EQ(race.distance, step.distance) << step.name;
        EXPECT_EQ(race.category, step.category) << step.name;
        EXPECT_EQ(race.raceId, "1S1" + step.category) << step.name;
    }
}

TEST(RaceClassification, NormalisedDistancesStayPut) {
    for (std::string d : {"50", "80", "4X50", "4X60", "4X100", "4X200", "4X400", "4X800", "4X1500",
                          "4X1000", "4 X 1 500", "110", "4x100", ""}) {
        auto once = normaliseDistance(d);
        EXPECT_EQ(normaliseDistance(once), once) << d;
    }
    EXPECT_EQ(normaliseDistance("4 X 1 500"), "6000");
    EXPECT_EQ(normaliseDistance(" 1 500 "), "1500");
}

} // namespace
} // namespace passerelle
