/*
 * Holds the table of every pattern the journal can write, and the matcher that tests a written
 * line against one pattern. journalTexts() builds the table once and hands back the same vector on
 * every call. matchesJournalText() cuts a pattern at each "…" and looks for the pieces in order in
 * the text. The first piece must open the text and the last must close it.
 */
#include "ui/JournalTexts.h"

namespace passerelle {

const std::vector<JournalText>& journalTexts() {
    // A function-local static is built on the first call only, and C++ makes that first
    // construction thread-safe. Each string_view refers to a string literal, which lasts as long
    // as the program, so the entries never dangle. Entries given true as their second value are
    // details.
    static const std::vector<JournalText> texts{
        // Start lists, converted by hand.
        {"Startlist.csv écrit dans … (… ligne…, … fichier… Temp)…"},
        {"Startlist.csv non écrit : …"},
        {"aucun fichier *.evt choisi dans …", true},
        {"aucune course lisible dans … : Startlist.csv et les copies Temp ne sont pas remplacés",
         true},
        {"… non écrit : …"},
        {"Startlist.csv, problème … sur … : …"},
        {"Startlist.csv : … autre… problème… non détaillé… ici"},
        // Start lists the automatic mode follows.
        {"… enregistré à nouveau : Startlist.csv réécrit dans … (…)…"},
        {"… suivi : Startlist.csv écrit dans … (…)…"},
        {"… : Startlist.csv écrit au nouvel essai dans … (…)…"},
        {"… : Startlist.csv déjà à jour ; … fichier… Temp écrit… au nouvel essai dans ……"},
        {"… enregistré à nouveau : Startlist.csv déjà à jour ; … fichier… Temp écrit… dans ……"},
        {"… : Startlist.csv déjà à jour ; … problème… : … ; nouvel essai chaque seconde"},
        {"… converti pour la caméra … : Startlist.csv réécrit dans … (…)…"},
        {"… enregistré à nouveau, contenu inchangé : rien d'écrit"},
        {"… non converti : …"},
        {"… ; nouvel essai à son prochain enregistrement", true},
        {"… : Startlist.csv non écrit : … ; nouvel essai chaque seconde"},
        {"mêmes courses, mêmes concurrents, mêmes couloirs", true},
        {"… course… ajoutée…", true},
        {"… course… retirée…", true},
        {"… course… renommée…", true},
        {"… concurrent… ajouté…", true},
        {"… retiré…", true},
        {"… changement… de couloir", true},
        {"…, problème … sur … : …"},
        {"mêmes remplacements de lettres que la dernière fois", true},
        {"mêmes avertissements que la dernière fois", true},
        {"Liste de départ suivie : …"},
        {"Aucune liste de départ suivie"},
        {"Liste de départ suivie illisible : …"},
        {"Liste de la caméra gardée (… course…) : la liste de départ suivie reste …"},
        {"La liste de départ choisie la dernière fois, …, est introuvable : choisissez-la de "
         "nouveau"},
        // What a start list's lines may hold.
        {"ligne … : en-tête de course trop court (… champs, il en faut au moins …) : ligne "
         "ignorée",
         true},
        {"ligne … : ligne de concurrent trop courte (… champs, il en faut au moins …) : ligne "
         "ignorée",
         true},
        {"… concurrent… (ligne… …) sous l'en-tête de course illisible de la ligne … : laissés "
         "hors de Startlist.csv et des copies Temp",
         true},
        {"…texte lu en … et converti en Windows-1252", true},
        {"ligne … : … devenu … (absent… de Windows-1252)", true},
        {"et … autres lignes où des caractères absents de Windows-1252 sont remplacés", true},
        {"texte … de longueur impaire (… octets) : fichier tronqué ou abîmé, rien n'en est tiré",
         true},
        {"texte … sans marque d'ordre des octets : enregistrez-le en UTF-8 ou en Windows-1252 "
         "(ANSI), ou en UTF-16 avec sa marque",
         true},
        // Results.
        {"… : … écrit…"},
        {"… modifié, reconverti : … écrit…"},
        {"… : … reconverti : liste de départ modifiée…"},
        {"… : … écrit au nouvel essai…"},
        {"… : … déjà à jour…"},
        {"… ; 1 problème : …", true},
        {"… ; … problèmes, dont : …", true},
        {"… : aucun fichier *.lif écrit : …"},
        {"… modifié : aucun fichier *.lif écrit : …"},
        {"…ucun fichier *.cl choisi dans … : cliquez d'abord sur un fichier *.cl de la caméra, "
         "puis "
         "sur « Conv. cl -> lif »"},
        {"…dossard … absent de la liste de départ…", true},
        {"…dossard … absent de cette course : nom pris … (…)…", true},
        {"…dossard … sur … lignes…", true},
        {"…dossard … couloir … au lieu de …", true},
        {"…couloir … sans dossard absent de la liste de départ…", true},
        {"…rang … sans dossard ni couloir…", true},
        {"… : et … autre… résultat… douteux", true},
        {"pas de liste de départ pour cette course (…) : numéro, tour et série tirés du nom du "
         "fichier, noms et clubs tels que la caméra les donne",
         true},
        {"… tient déjà les résultats d'une autre course (course …, tour …, série …) : résultats "
         "écrits sous …",
         true},
        {"… est illisible (…) : résultats écrits sous …", true},
        {"aucun nom libre pour les résultats de cette course dans … : … et ses … copies "
         "numérotées tiennent d'autres courses ; rangez le dossier puis convertissez ce fichier "
         "à la main",
         true},
        {"liste de départ modifiée, mais elle ne retrouve plus cette course : … reste tel quel ; "
         "vérifiez le nom de la course à la caméra et dans LOGICA",
         true},
        {"la liste de départ donne à cette course un autre nom (…) : numéro, tour et série pris de "
         "sa propre ligne",
         true},
        {"… n'est pas un fichier de résultats de la caméra : rien d'écrit"},
        {"… : pas de nom de course pour nommer le fichier *.lif : rien d'écrit"},
        {"fichier trop volumineux pour un fichier de résultats de la caméra : … (… octets)", true},
        // Start, automatic mode, settings.
        {"Démarrage : réglages lus dans …"},
        {"Démarrage : aucun réglage enregistré dans …"},
        {"réglages rétablis en partie : …"},
        {"réglages incomplets : la ligne … s'arrête avant le champ …", true},
        {"réglages incomplets : pas de dossier de travail dans …"},
        {"fichier de réglages ignoré : … fait … octets, bien plus qu'une ligne"},
        {"choix de caméra invalide dans les réglages : …"},
        {"Mode automatique en marche : chaque nouveau fichier *.cl de … est converti dans …"},
        {"Mode automatique arrêté"},
        {"… fichier… *.cl de … déjà traité…, inchangé… depuis : rien à refaire"},
        {"Mémoire des conversions illisible, ignorée : … ; les fichiers *.cl sont convertis de "
         "nouveau, un *.lif qui tient déjà les mêmes octets n'est pas réécrit"},
        {"mémoire des conversions non enregistrée : …"},
        {"Passerelle lancé une seconde fois : ce programme-ci reste le seul, sa fenêtre est mise "
         "au premier plan"},
        {"Mode automatique remis en marche : il l'était quand Passerelle s'est arrêté"},
        {"Mode automatique non remis en marche : les réglages n'ont été rétablis qu'en partie ; "
         "vérifiez les dossiers (un partage absent ?), puis appuyez sur « Marche »"},
        {"… ne répond pas depuis … s (partage réseau ou PC arrêté ?) : le travail attend, la "
         "fenêtre reste utilisable"},
        {"… répond de nouveau"},
        {"impossible de surveiller le dossier … : …"},
        {"impossible de lire le dossier … : …"},
        {"Le dossier … se lit de nouveau : le mode automatique reprend ses fichiers"},
        {"Le dossier … n'existe plus : « … » montre …"},
        {"journal non écrit : …"},
        {"réglages non enregistrés : dossier … créé ; appuyez de nouveau sur Sortir pour "
         "enregistrer et quitter"},
        {"réglages non enregistrés : …"},
        {"état du programme non enregistré : …"},
        {"état du programme relu en partie : …"},
        {"Fin : réglages enregistrés"},
        {"Fin : réglages non enregistrés : …"},
        // What the system says of a file or a folder.
        {"impossible de lire le fichier … : …", true},
        {"impossible de créer le fichier … : …", true},
        {"impossible d'ouvrir le fichier … : …", true},
        {"impossible d'écrire le fichier … : …", true},
        {"impossible de remplacer le fichier … : …", true},
        {"impossible de créer le dossier … : …", true},
    };
    // Returned by reference, so callers share the one table and never copy it.
    return texts;
}

// Anchors the first and last pieces at the text's two ends, then places each middle piece at its
// leftmost match. Example: "A…B…C" against "AxBByC" gives parts A, B, C and end = 5. B is found at
// 2, so at becomes 3, and 3 <= 5 matches.
bool matchesJournalText(std::string_view pattern, std::string_view text) {
    // The ellipsis can take several bytes in a narrow literal, so `kAny.size()`, not 1, is used to
    // step past it.
    static constexpr std::string_view kAny = "…";
    std::vector<std::string_view> parts;
    // Each pass cuts from `from` up to the next "…", so a pattern with n ellipses gives n + 1
    // parts. A part is empty where "…" opens, closes or repeats. For example, "… non écrit : …"
    // gives "", " non écrit : " and "".
    for (std::size_t from = 0;;) {
        const auto any = pattern.find(kAny, from);
        // When no "…" is left, the length is npos and substr takes the rest of the pattern as the
        // last part.
        parts.push_back(pattern.substr(from, any == std::string_view::npos ? any : any - from));
        if (any == std::string_view::npos)
            break;
        from = any + kAny.size();
    }
    // A pattern with no "…" has a single part and must equal the text exactly.
    if (parts.size() == 1)
        return pattern == text;
    const auto first = parts.front(), last = parts.back();
    // The size check keeps the first and last pieces from overlapping in the text. Pattern "ab…ba"
    // against "aba" passes both the prefix and the suffix test, but 3 < 4 rejects it.
    if (text.size() < first.size() + last.size() || !text.starts_with(first) ||
        !text.ends_with(last))
        return false;
    // The parts between, each at its first place after the one before: leaves the most room
    // to those that follow.
    std::size_t at = first.size();
    // Where the last piece begins: every middle piece must end at or before this offset.
    const std::size_t end = text.size() - last.size();
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        // Searching only `text.substr(0, end)` stops a middle piece from borrowing bytes of the
        // last piece. An empty middle piece, from two adjacent "…", is found at `at` at once.
        const auto found = text.substr(0, end).find(parts[i], at);
        if (found == std::string_view::npos)
            return false;
        at = found + parts[i].size();
    }
    // Each middle piece was found inside the first `end` bytes, and the size check put
    // `first.size()` at or before `end`. When this holds, the pieces lie in order without
    // overlapping.
    return at <= end;
}

} // namespace passerelle
