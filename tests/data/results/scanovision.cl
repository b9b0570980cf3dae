OMEGA Scan'O'Vision                      Page 1
Meeting régional de Lyon

Stade du Rhône
Résultats officiels

Chronométrage électrique


   100m Haies CAF  

Course                 100 m     Vitesse du vent : +1.2 m/s
Temps manuel : non
Heure de Départ :  14:32:05

Rang Couloir Dossard  Prénom          Nom            Club                        Temps
----------------------------------------------------------------------------------------
  1   4   123 Marie            DUPONT         ES LYON                    13.52*
  2   5   456 Zoe              LEFEVRE        AS ST-ETIENNE              13.87
  3   3     0 Lea              MOREAU         AC NICE                    14.01
  4   2   999 Julie            BLANC          US OYONNAX                 14.25
      6   555 Ines             GARCIA         ES LYON                    DNF

      8   789 Chloe            ROUX           CA BRON                    DQ

