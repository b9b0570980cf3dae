OMEGA OSV STAR                      Page 1
 Meeting régional de Lyon

Stade du Rhône
Résultats officiels

Chronométrage électrique



400m SEM

Course                 400 m
Vitesse du vent : Pas de mesure
Heure de Départ :  15:05:30.00

Rang Cou Dossard  Nom             Prénom           Club                      Temps
========================================================================================
  1 4     201 MARTIN          Paul             AC NICE                   48.12
  2 5     202 BERNARD         Luc              ES LYON                   1:05.12
  3 3     203 THOMAS          Hugo             CA BRON                   2:01.05
  4 7     299 NOEL            Rémi             US IZEAUX                 1:10.00
    6     204 PETIT           Noe              AS ST-PRIEST              DNS*
