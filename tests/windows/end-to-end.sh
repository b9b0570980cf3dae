#!/usr/bin/env bash
# The Windows passerelle-cli.exe, under wine, on "c:\..." paths: a start list through evt2csv,
# a camera result file named after the race through cl2lif. Every file it writes must be the
# very bytes the Linux build writes from the same input, and the accented letters must come
# through the ANSI code page both in the files and in a folder name given on the command line.
#   tests/windows/end-to-end.sh WINDOWS_CLI.exe LINUX_CLI
# WINEPREFIX must name the prefix the tests run in; its drive c: is $WINEPREFIX/drive_c.
set -euo pipefail
export LC_ALL=C # printf widths count bytes, and the inputs are Windows-1252 bytes

windows_cli=$1
linux_cli=$2
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../cmake/wine-run"
drive_c=${WINEPREFIX:?}/drive_c
failures=0

fail() {
    echo "end-to-end: $*" >&2
    failures=$((failures + 1))
}

available() { # a command whose help no longer says it is to come
    "$wine_run" "$windows_cli" "$1" --help 2>&1 | grep -q -e "--work-dir" &&
        ! "$wine_run" "$windows_cli" "$1" --help 2>&1 | grep -q "pas encore disponible"
}

# Same names on both sides; "Résultats" is UTF-8 here, as Unix file names are, and reaches
# the program as the code page's "\xE9" through wine's command line.
windows_root=$drive_c/e2e
linux_root=$(mktemp -d)
trap 'rm -rf "$linux_root"' EXIT
rm -rf "$windows_root"
for root in "$windows_root" "$linux_root"; do
    mkdir -p "$root/logica" "$root/camera" "$root/travail" "$root/Résultats"
    printf '12,1,2,100m CAF\r\n,123,4,DUPONT,Marie,ES LYON\r\n,45,5,L\xc9VY,\xc9lodie,AC NICE\r\n' \
        >"$root/logica/meeting.evt"
done

# Runs one command on both systems, "@x\y" standing for "c:\e2e\x\y" on Windows and for
# the same place under the Linux folder; the Windows one must print the line `printed`.
both() {
    local command=$1 printed=$2
    shift 2
    local windows_args=() linux_args=() arg
    for arg in "$@"; do
        case "$arg" in
        @*)
            arg=${arg#@}
            windows_args+=("c:\\e2e\\$arg")
            linux_args+=("$linux_root/${arg//\\//}")
            ;;
        *)
            windows_args+=("$arg")
            linux_args+=("$arg")
            ;;
        esac
    done
    local status=0
    out=$("$wine_run" "$windows_cli" "$command" "${windows_args[@]}" 2>"$linux_root/stderr") ||
        status=$?
    [ "$status" -eq 0 ] || fail "$command exited with $status: $(cat "$linux_root/stderr")"
    [ -z "$printed" ] || grep -qxF -- "$printed" <<<"$out" || fail "$command printed '$out', not '$printed'"
    "$linux_cli" "$command" "${linux_args[@]}" >/dev/null ||
        fail "the Linux $command failed with $?"
}

# Same names and bytes in one folder on both sides, and a byte string found in them.
same_files() {
    local folder=$1 needle=$2
    local windows_names linux_names
    windows_names=$(cd "$windows_root/$folder" && ls -A)
    linux_names=$(cd "$linux_root/$folder" && ls -A)
    if [ "$windows_names" != "$linux_names" ]; then
        fail "$folder holds '$windows_names' on Windows, '$linux_names' on Linux"
        return
    fi
    [ -n "$windows_names" ] || fail "nothing written in $folder"
    local name
    while IFS= read -r name; do
        cmp -s "$windows_root/$folder/$name" "$linux_root/$folder/$name" ||
            fail "$folder/$name differs between Windows and Linux"
    done <<<"$windows_names"
    cat "$windows_root/$folder"/* | grep -qa "$needle" || fail "no '$needle' in $folder"
}

ran=0
if available evt2csv; then
    ran=1
    both evt2csv 'c:\e2e\camera\Startlist.csv' \
        --evt '@logica\meeting.evt' --camera-dir @camera --work-dir @travail
    same_files camera $'L\xc9VY'
    same_files travail $'\xc9lodie'
else
    echo "end-to-end: evt2csv not available yet, skipped"
fi

if [ "$ran" = 1 ] && available cl2lif; then
    race=$(cd "$windows_root/travail" && ls | sed -n 's/^Temp//p' | head -n 1)
    # A Scan 'O' Vision result file in its fixed columns: race name on line 10, distance and
    # wind on line 12, start on line 14, then the column headers and the results.
    line() { printf '%s\r\n' "$1"; }
    result() { # rank lane bib name1 name2 club time
        printf '%3s%4s%7s%-16s %-15s%-26s %-15s\r\n' "$1" "$2" "$3" "$4" "$5" "$6" "$7"
    }
    for root in "$windows_root" "$linux_root"; do
        {
            line "OMEGA"
            line "Resultats"
            for _ in 3 4 5 6 7 8 9; do line ""; done
            line "100m CAF"
            line ""
            line "$(printf '%-23s%-10s   Vitesse du vent : +0.4' 'Distance' '100 m')"
            line ""
            line "$(printf '%-19s%-15s' $'D\xe9part' '12:30:00.00')"
            line "Rang Couloir Dossard Nom"
            line "----"
            result 1 4 123 DUPONT Marie "ES LYON" 12.34
            result 2 5 45 LEVY Elodie "AC NICE" '12.56*'
        } >"$root/camera/$race.cl"
    done
    both cl2lif '' --cl "@camera\\$race.cl" --lif-dir '@Résultats' --work-dir @travail
    # The path printed is the one given, in the code page: "é" is one byte there.
    [[ $out == "c:\\e2e\\R"$'\xe9'"sultats\\"*.lif ]] || fail "cl2lif printed '$out'"
    same_files Résultats $'\xc9lodie'
else
    echo "end-to-end: cl2lif not available yet, skipped"
fi

rm -rf "$windows_root"
if [ "$failures" -gt 0 ]; then
    echo "end-to-end: $failures failure(s)" >&2
    exit 1
fi
if [ "$ran" = 0 ]; then
    echo "end-to-end: nothing to run yet"
else
    echo "end-to-end: passerelle-cli.exe wrote what the Linux build writes"
fi
