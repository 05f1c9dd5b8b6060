#!/usr/bin/env bash
# The cost of a day's archive lines: pkzip, the previous day's del lines and
# pkunzip, as "Run TARN" writes them with "ZIP" ticked.
#
#   bench/archive_lines.sh [--runs N] [--build DIR] [--work DIR] [--tarnbat FILE] [--keep]
#
#   --runs N        rounds (default 11); medians over the rounds are reported
#   --build DIR     Release build directory (default build-bench), configured
#                   with -DTARN_BENCH=ON and built here
#   --work DIR      where the scratch directory is made (default /tmp; e.g.
#                   /dev/shm for a memory file system); removed at the end
#                   unless --keep
#   --tarnbat FILE  another tarnbat program (e.g. a build of an earlier commit)
#                   timed in the same rounds, for before/after ratios
#   --keep          keep the scratch directory
#
# The example day is analysed once (12 scans).  Each round, for each tarnbat,
# on a fresh copy of the analysed day, run_timed times tarnbat over one batch
# file each (fork to reaped exit, start included):
#   pack     "pkzip uvanalys/exa/exa173 uvanalys/exa/173*.* -rp" (new archive)
#   repack   the same line again, the archive existing (a re-run's pkzip)
#   del      the six "del" lines of the day
#   restore  "pkunzip -d uvanalys/exa/exa173.zip uvanalys/exa/" (every file)
# The sides alternate which goes first.  Reported: medians per line and, with
# --tarnbat, the ratio this build / the other.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=11
build=$root/build-bench
work=
other=
keep=0
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --tarnbat) other=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
. "$here/day_common.sh"
scratch tarn-archive-lines

echo "== build ($build, Release)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARN_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarnpelo tarnbat run_timed >/dev/null
engine=$build/bin/tarnpelo
timed=$build/bench/run_timed
machine "$work"

fresh "$work/day"
for s in "${scans[@]}"; do
    (cd "$work/day" && "$engine" "$s" exa tarn_exa.dfa S I W >/dev/null)
done
d=uvanalys/exa
printf 'pkzip %s/exa173 %s/173*.* -rp\n' "$d" "$d" >"$work/pack.bat"
for sub in "" efuv/ shift/ qaqc/ qaqc/struc/ trans/; do
    printf 'del %s/%s173*.*\n' "$d" "$sub"
done >"$work/del.bat"
printf 'pkunzip -d %s/exa173.zip %s/\n' "$d" "$d" >"$work/restore.bat"
files=$(cd "$work/day" && find "$d" -name '173*' -type f | wc -l)

# lines SIDE TARNBAT: one round of the four batches on a fresh copy of the
# analysed day; appends "SIDE LINE WALL CPU" rows (us) to times.txt.
lines() {
    rm -rf "$work/$1"
    cp -r "$work/day" "$work/$1"
    local b file row
    for b in pack repack del restore; do
        file=$b
        [ "$b" != repack ] || file=pack
        row=$(cd "$work/$1" && "$timed" "$2" "$work/$file.bat" 2>/dev/null)
        set -- "$1" "$2" $row
        [ "$7" = 0 ] || echo "WARNING: $b ended with $7 ($1)" >&2
        echo "$1 $b $3 $(($4 + $5))" >>"$work/times.txt"
        set -- "$1" "$2"
    done
}
: >"$work/times.txt"
echo "== archive lines: $runs rounds, a day of ${#scans[@]} scans, $files result files"
for r in $(seq 1 "$runs"); do
    if [ -z "$other" ] || [ $((r % 2)) = 1 ]; then
        lines this "$build/bin/tarnbat"
        [ -z "$other" ] || lines other "$other"
    else
        lines other "$other"
        lines this "$build/bin/tarnbat"
    fi
done
printf '%-8s %12s %12s' line "wall (ms)" "CPU (ms)"
[ -z "$other" ] || printf ' %12s %12s %11s' "other wall" "other CPU" "wall ratio"
echo
for b in pack repack del restore; do
    m() { awk -v s="$1" -v b="$b" -v c="$2" '$1 == s && $2 == b {print $c}' "$work/times.txt" | median; }
    printf '%-8s %12.1f %12.1f' "$b" "$(m this 3 | awk '{print $1 / 1000}')" \
        "$(m this 4 | awk '{print $1 / 1000}')"
    [ -z "$other" ] || printf ' %12.1f %12.1f %11.2f' "$(m other 3 | awk '{print $1 / 1000}')" \
        "$(m other 4 | awk '{print $1 / 1000}')" "$(awk -v a="$(m this 3)" -v o="$(m other 3)" 'BEGIN {print a / o}')"
    echo
done
