OMEGA Scan'O'Vision                      Page 1
Meeting de printemps

Stade municipal
Resultats




   100m CAF  

Course                 100 m     Vitesse du vent : +0.4 m/s
Temps manuel : non
Heure de Départ :  14:32:05

Rang Couloir Dossard  Prenom          Nom            Club                        Temps
----------------------------------------------------------------------------------------
  1   4    123 Marie            Dupont         ES LYON                    12.31
