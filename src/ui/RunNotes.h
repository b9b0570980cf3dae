#pragma once

#include "auto/AutoMode.h"
#include "journal/Journal.h"
#include "results_ui/ResultRun.h"
#include "startlist/StartListRun.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace passerelle {

// One line for a person at the meeting on what a start-list run wrote, or why it wrote nothing:
//   "Startlist.csv écrit dans c:\cam (26 lignes, 3 fichiers Temp)"
//   "Startlist.csv non écrit : impossible de créer le fichier c:\cam\Startlist.csv : ..."
// followed by the number of problems and the first one, when there were any. No time of day.
std::string describeStartListRun(const StartListOutcome& outcome);

// A run that wrote its main file (Startlist.csv, the *.lif file) without a problem is done; one
// that wrote it but met problems is a warning; one that did not write it has failed.
JournalKind kindOf(const Report& report, bool mainFileWritten);

// At most this many problems of one run get an entry of their own; one more entry counts the
// rest. A start list of 30,000 bad lines must not push a whole session out of the journal.
inline constexpr std::size_t kProblemsDetailed = 20;

// Adds what a run did to the journal: its line (describeStartListRun, describeResultRun) with
// its kind, then one entry for each further problem, naming the file it belongs to; the
// problem the line quotes is the first, the entries go on from 2 to the last:
//   "Startlist.csv, problème 2 sur 3 : ligne 12 : ligne de concurrent trop courte ..."
void noteStartListRun(Journal& journal, const StartListOutcome& outcome);
void noteResultRun(Journal& journal, const ResultRun& run, const PathShown& shown = {});

// What changed between two lists, in words:
//   "1 course ajoutée, 1 course renommée, 3 concurrents ajoutés, 1 retiré, 2 changements de
//    couloir"
// or "mêmes courses, mêmes concurrents, mêmes couloirs" when nothing did.
std::string describeStartListChanges(const StartListChanges& changes);

// The warnings each start list's last conversion gave, so that LOGICA's next save of it, which
// gives them again (the same names with the same letters the camera lacks), does not say them
// all again: a warning is given again when its line or its text differs.
class StartListWarnings {
public:
    // What a conversion of `evtPath` has to say: `report` without the warnings the last one
    // gave (`repeated` counts them). Remembers this conversion's warnings for the next.
    struct Said {
        Report report;
        std::size_t repeated = 0;
        bool onlyReplacedCharacters = true; // every warning left out says characters replaced
    };
    Said next(const std::string& evtPath, const Report& report);
    // A conversion by hand said all its warnings: the next save need not say them again.
    void remember(const std::string& evtPath, const Report& report) { next(evtPath, report); }

private:
    std::map<std::string, std::set<std::pair<long, std::string>>> given_;
};

// Adds an automatic conversion of the followed start list to the journal:
//   "meeting.evt enregistré à nouveau : Startlist.csv réécrit dans c:\omega\ (1 course ajoutée)"
//   "meeting.evt enregistré à nouveau, contenu inchangé : rien d'écrit"
//   "meeting.evt non converti : impossible d'ouvrir ... ; nouvel essai à son prochain
//    enregistrement"
// then, as for a run by hand, one entry for each further problem. What changed is what changes
// for the camera: the list Startlist.csv held against the one written. With `given`, the
// warnings the last conversion of the same list gave are left out, and the line says
// "mêmes remplacements de lettres que la dernière fois" (or "mêmes avertissements ...").
void noteFollowedStartList(Journal& journal, const FollowedStartList& followed,
                           const PathShown& shown = {}, StartListWarnings* given = nullptr);

} // namespace passerelle
