#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures kavrell-data on the largest data the formats allow (32767 units; 168 lists filling
# all 620 slots), as whole processes with hyperfine, each command beside `cat` of the files it
# reads: the speed table of docs/performance.md. Uses the build in build/ (scripts/build.sh);
# prints the table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
data="$PWD/build/cli/kavrell-data"
demo="$PWD/build/tools/kavrell-demo-drive"
floor="$PWD/build/tools/kavrell-write-floor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$demo" wine 32767 --fill-table >/dev/null
export WINEPREFIX="$work/wine"
units=wine/dosdevices/c:/kv/dat/kavrequp.eqp
game=wine/dosdevices/c:/kv/exe/kavrell.exe
cp "$units" units.orig
cp "$game" game.orig
"$data" units >units.csv
"$data" lists >lists.csv
# The same CSVs with a change in every row: Soft Attack one higher, each list's first unit last.
python3 - <<'EOF'
import csv

def rewrite(source, target, change):
    with open(source, newline="", encoding="utf-8") as file:
        rows = list(csv.reader(file))
    for row in rows[1:]:
        change(rows[0], row)
    with open(target, "w", newline="", encoding="utf-8") as file:
        csv.writer(file, lineterminator="\r\n").writerows(rows)

def attack(header, row):
    at = header.index("Soft Attack")
    row[at] = str((int(row[at]) + 1) % 256)

def rotate(header, row):
    units = row[header.index("Units")].split()
    row[header.index("Units")] = " ".join(units[1:] + units[:1])

rewrite("units.csv", "units-changed.csv", attack)
rewrite("lists.csv", "lists-changed.csv", rotate)
EOF
# A writing import starts each run from the original files, with no .orig copy beside them.
restore="cp units.orig $units; cp game.orig $game; rm -f $units.orig $game.orig"

# An import of an unchanged export writes nothing, so it runs on the files as they are.
hyperfine -N --warmup 5 --runs 40 --export-markdown table.md --export-json table.json \
    --command-name "units" "$data units" \
    --command-name "cat equipment" "cat $units" \
    --command-name "lists --equipment" "$data lists --equipment $units" \
    --command-name "check --equipment --exe" "$data check --equipment $units --exe $game" \
    --command-name "cat both files" "cat $units $game" \
    --command-name "diff --equipment --exe" \
    "$data diff --equipment $units $units --exe $game $game" \
    --command-name "cat four files" "cat $units $units $game $game" \
    --command-name "import-units, unchanged" "$data import-units units.csv" \
    --command-name "import-units --dry-run, unchanged" "$data import-units units.csv --dry-run" \
    --command-name "import-units --dry-run" "$data import-units units-changed.csv --dry-run" \
    --command-name "cat CSV and equipment" "cat units-changed.csv $units" \
    --command-name "import-lists, unchanged" "$data import-lists lists.csv" \
    --command-name "import-lists --dry-run" "$data import-lists lists-changed.csv --dry-run" \
    --command-name "cat CSV and both files" "cat lists-changed.csv $game $units"
hyperfine -N --warmup 5 --runs 40 --export-markdown writes.md --export-json writes.json --prepare "sh -c '$restore'" \
    --command-name "import-units" "$data import-units units-changed.csv" \
    --command-name "import-lists" "$data import-lists lists-changed.csv"

# Two mods of the equipment file for merge, against units.orig: each side changes another field
# of every unit (Soft Attack, Hard Attack), or of 100 units spread over the file.
python3 - <<'EOF'
base = open("units.orig", "rb").read()
count = base[0] | base[1] << 8

def mod(name, field, units):
    data = bytearray(base)
    for unit in units:
        at = 2 + 50 * unit + field
        data[at] = (data[at] + 1) % 256
    open(name, "wb").write(data)

step = count // 100
mod("ours-all.eqp", 21, range(count))
mod("theirs-all.eqp", 22, range(count))
mod("ours-100.eqp", 21, range(0, count, step)[:100])
mod("theirs-100.eqp", 22, range(step // 2, count, step)[:100])
EOF
# Into OURS in place, each run starts from the mod as it lies on the disk, with no .orig copy.
into_ours() { echo "sh -c 'cp ours-$1.eqp ours.eqp; rm -f ours.eqp.orig; sync ours.eqp'"; }
hyperfine -N --warmup 5 --runs 40 --export-markdown merges.md --export-json merges.json \
    --prepare "rm -f merged.eqp" --prepare "rm -f merged.eqp" \
    --prepare "$(into_ours all)" --prepare "$(into_ours 100)" --prepare true \
    --command-name "merge -o, every unit changed on both sides" \
    "$data merge --equipment units.orig ours-all.eqp theirs-all.eqp -o merged.eqp" \
    --command-name "merge -o, 100 units changed on each side" \
    "$data merge --equipment units.orig ours-100.eqp theirs-100.eqp -o merged.eqp" \
    --command-name "merge into OURS, every unit changed on both sides" \
    "$data merge --equipment units.orig ours.eqp theirs-all.eqp" \
    --command-name "merge into OURS, 100 units changed on each side" \
    "$data merge --equipment units.orig ours.eqp theirs-100.eqp" \
    --command-name "cat three equipment files" "cat units.orig ours-all.eqp theirs-all.eqp"
# A mod of every unit (OURS's Soft Attack one higher), made from units.orig and applied to a copy
# of it that each run starts from, with no .orig copy and no record beside it.
"$data" mod make --equipment units.orig ours-all.eqp -o every-unit.json --name "Every unit" 2>/dev/null
apply_to_copy="sh -c 'cp units.orig target.eqp; rm -f target.eqp.orig kavrell-mods.json kavrell-mods.json.next; sync target.eqp'"
# Beside the apply, its floor: the same reads, writes and flushes with no work around them, and a
# record of the size that the apply writes.
sh -c "$apply_to_copy" && "$data" mod apply every-unit.json --equipment target.eqp 2>/dev/null
record_size=$(stat -c %s kavrell-mods.json)
hyperfine -N --warmup 5 --runs 40 --export-markdown mods.md --export-json mods.json \
    --prepare "rm -f made.json" --prepare "$apply_to_copy" --prepare "$apply_to_copy" \
    --prepare true \
    --command-name "mod make, every unit changed" \
    "$data mod make --equipment units.orig ours-all.eqp -o made.json --name Made" \
    --command-name "mod apply, every unit changed" \
    "$data mod apply every-unit.json --equipment target.eqp" \
    --command-name "floor of mod apply's reads, writes and flushes" \
    "$floor every-unit.json target.eqp $record_size" \
    --command-name "cat equipment files and mod" "cat units.orig ours-all.eqp every-unit.json"
cat table.md writes.md merges.md mods.md
# The medians, which a machine shared with other work moves less than the means, and the
# processor time (user and system), which it moves least.
python3 - <<'EOF'
import json

for name in ("table.json", "writes.json", "merges.json", "mods.json"):
    for result in json.load(open(name))["results"]:
        processor = (result["user"] + result["system"]) * 1000
        print(f"{result['command']}: median {result['median'] * 1000:.1f} ms, "
              f"processor {processor:.1f} ms")
EOF
