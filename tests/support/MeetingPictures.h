#pragma once

// A meeting as an operator's PC holds it, for the pictures of the operator's guide: LOGICA's
// start lists, the camera's folder with its result files, LOGICA's import folder and the
// working folder, all on drive c:, with names and clubs as a regional meeting has them.

#include "platform/Text.h"

#include "support/FakeClock.h"
#include "support/TempDrives.h"

#include <cstdio>
#include <string>
#include <vector>

namespace passerelle::test {

struct MeetingPictures {
    static constexpr const char* kStartLists = "c:\\Meeting\\Logica";
    static constexpr const char* kCamera = "c:\\Meeting\\Omega";
    static constexpr const char* kImport = "c:\\Meeting\\Logica\\Import";
    static constexpr const char* kWork = "c:\\Meeting\\Travail";

    struct Runner {
        const char *bib, *lane, *lastName, *firstName, *club, *time;
    };

    // The settings line a PC set up for this meeting holds (Scan 'O' Vision camera).
    static std::string settingsLine() {
        return std::string(";") + kStartLists + ";" + kCamera + ";" + kCamera + ";" + kImport +
               ";" + kWork + ";0;\r\n";
    }

    // One race's result file as the Scan 'O' Vision camera writes it (Windows-1252, CR LF).
    static std::string cameraFile(const std::string& raceName, const std::string& distance,
                                  const std::string& start, const std::vector<Runner>& runners) {
        std::string out;
        auto line = [&out](const std::string& text) {
            out += text + "\r\n";
        };
        line("OMEGA Scan'O'Vision                      Page 1");
        line("Meeting r\xe9gional d'\xe9t\xe9");
        line("");
        line("Stade municipal");
        line("R\xe9sultats officiels");
        line("");
        line("Chronom\xe9trage \xe9lectrique");
        line("");
        line("");
        line("   " + raceName + "  ");
        line("");
        char course[128];
        std::snprintf(course, sizeof course,
                      "Course                 %-10sVitesse du vent : +0.8 m/s", distance.c_str());
        line(course);
        line("Temps manuel : non");
        line("Heure de D\xe9part :  " + start);
        line("");
        line("Rang Couloir Dossard  Pr\xe9nom          Nom            Club                        "
             "Temps");
        line(std::string(88, '-'));
        int rank = 0;
        for (const auto& r : runners) {
            const bool placed = std::string(r.time).find_first_of("0123456789") == 0;
            const std::string shownRank = placed ? std::to_string(++rank) : "";
            char row[160];
            std::snprintf(row, sizeof row, "%3s   %s %5s %-16s %-15s%-26s %s", shownRank.c_str(),
                          r.lane, r.bib, text::encode1252(r.firstName).c_str(),
                          text::encode1252(r.lastName).c_str(), text::encode1252(r.club).c_str(),
                          r.time);
            line(row);
        }
        return out;
    }

    // A Saturday afternoon of June, when the meeting's first races are run.
    static constexpr std::int64_t kAfternoon = 1'781'359'200 * FakeClock::kSecond;

    // Writes the meeting: a start list of six races (heats and finals), result files of the
    // first two races run (written ten seconds before `nowNs`), and an empty working folder.
    static void write(const TempDrives& drives, std::int64_t nowNs) {
        for (const char* folder : {kStartLists, kCamera, kImport, kWork})
            drives.makeFolder(folder);
        drives.makeFolder(std::string(kStartLists) + "\\Archives");
        const std::string evt = text::encode1252("1,1,1,100m CAF\r\n"
                                                 ",101,3,BERNARD,Léa,ES LYON\r\n"
                                                 ",102,4,MOREAU,Chloé,AC VILLEURBANNE\r\n"
                                                 ",103,5,LAURENT,Inès,US OYONNAX\r\n"
                                                 ",104,6,FAURE,Manon,CA BRON\r\n"
                                                 "1,1,2,100m CAF\r\n"
                                                 ",111,3,ROUSSEL,Camille,AS ST-PRIEST\r\n"
                                                 ",112,4,GIRARD,Jade,ES LYON\r\n"
                                                 ",113,5,MERCIER,Louise,EA GRENOBLE\r\n"
                                                 ",114,6,BLANC,Zoé,CA BRON\r\n"
                                                 "2,1,1,100m CAM\r\n"
                                                 ",201,3,DUBOIS,Hugo,AC VILLEURBANNE\r\n"
                                                 ",202,4,LEROY,Nathan,ES LYON\r\n"
                                                 ",203,5,FONTAINE,Théo,US OYONNAX\r\n"
                                                 ",204,6,CHEVALIER,Lucas,EA GRENOBLE\r\n"
                                                 "3,4,1,400m SEF\r\n"
                                                 ",301,3,BONNET,Élise,CA BRON\r\n"
                                                 ",302,4,ROBIN,Anaïs,ES LYON\r\n"
                                                 ",303,5,GAUTHIER,Margot,AS ST-PRIEST\r\n"
                                                 "4,4,1,800m SEM\r\n"
                                                 ",401,,PERRIN,Maxime,EA GRENOBLE\r\n"
                                                 ",402,,MORIN,Antoine,ES LYON\r\n"
                                                 ",403,,CLÉMENT,Julien,AC VILLEURBANNE\r\n"
                                                 "5,4,1,1500m MIM\r\n"
                                                 ",501,,MARCHAND,Tom,US OYONNAX\r\n"
                                                 ",502,,DUMAS,Noé,CA BRON\r\n");
        drives.put(std::string(kStartLists) + "\\Meeting_ete.evt", evt);
        drives.put(std::string(kStartLists) + "\\Meeting_ete_matin.evt", evt);
        const std::string camera = kCamera;
        drives.put(camera + "\\1S1CAF.cl",
                   cameraFile("100m CAF", "100 m", "14:02:11",
                              {{"102", "4", "MOREAU", "Chloé", "AC VILLEURBANNE", "12.48"},
                               {"101", "3", "BERNARD", "Léa", "ES LYON", "12.71"},
                               {"104", "6", "FAURE", "Manon", "CA BRON", "12.93"},
                               {"103", "5", "LAURENT", "Inès", "US OYONNAX", "DNS"}}));
        drives.put(camera + "\\1S2CAF.cl",
                   cameraFile("100m CAF", "100 m", "14:06:40",
                              {{"113", "5", "MERCIER", "Louise", "EA GRENOBLE", "12.55"},
                               {"111", "3", "ROUSSEL", "Camille", "AS ST-PRIEST", "12.62"},
                               {"112", "4", "GIRARD", "Jade", "ES LYON", "12.80"},
                               {"114", "6", "BLANC", "Zoé", "CA BRON", "13.04"}}));
        for (const char* race : {"\\1S1CAF.cl", "\\1S2CAF.cl"})
            setModifiedNs(drives.native(camera + race), nowNs - 10 * FakeClock::kSecond);
    }

    // The women's 400 m final, run while LOGICA's import folder is away.
    static std::string womenFourHundred() {
        return cameraFile("400m SEF", "400 m", "14:31:52",
                          {{"302", "4", "ROBIN", "Anaïs", "ES LYON", "55.87"},
                           {"301", "3", "BONNET", "Élise", "CA BRON", "57.02"},
                           {"303", "5", "GAUTHIER", "Margot", "AS ST-PRIEST", "58.40"}});
    }

    // A race the start list does not hold (a 60 m added on the day).
    static std::string raceNotInTheStartList() {
        return cameraFile("60m MIF", "60 m", "14:33:10",
                          {{"611", "2", "HENRY", "Lina", "EA GRENOBLE", "8.42"},
                           {"612", "3", "BRUN", "Lou", "ES LYON", "8.57"}});
    }

    // The result file of the men's 100 m, which the camera writes once the race is run.
    static std::string menHundred() {
        return cameraFile("100m CAM", "100 m", "14:12:03",
                          {{"202", "4", "LEROY", "Nathan", "ES LYON", "11.21"},
                           {"201", "3", "DUBOIS", "Hugo", "AC VILLEURBANNE", "11.34"},
                           {"204", "6", "CHEVALIER", "Lucas", "EA GRENOBLE", "11.52"},
                           {"203", "5", "FONTAINE", "Théo", "US OYONNAX", "DQ"}});
    }
};

} // namespace passerelle::test
