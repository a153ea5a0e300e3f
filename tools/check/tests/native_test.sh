#!/usr/bin/env bash
# The natively built checker on a table of folders: each case gives the
# three files (printf formats; "-" leaves a file out), the exit status, and
# lines that the output must hold. The places are compiler-style:
# FOLDER/file:line:column: severity: what.
set -uo pipefail
check="$1" examples="$2" sarif="${3:-}"
dir="$(mktemp -d)"
mkdir -p "$dir/sarif"
trap 'chmod -R u+rwx "$dir"; rm -rf "$dir"' EXIT
failed=0

"$check" "$examples" >"$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
grep -q "Result: the plug-in loads these files (0 warnings)." "$dir/out.txt" ||
  { echo "examples: warnings"; cat "$dir/out.txt"; failed=1; }

W3='1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n'
S3='[TARQUELL]\nWeaponID=3\nProxySound=1\n'
n=0
# run INI WEAPONS SOUND STATUS EXPECTED...
run() {
  local ini="$1" weapons="$2" sound="$3" status="$4"; shift 4
  local d="$dir/case$((n += 1))"
  mkdir -p "$d"
  [ "$ini" = - ] || printf "$ini" >"$d/tarquell.ini"
  [ "$weapons" = - ] || printf "$weapons" >"$d/weapons.txt"
  [ "$sound" = - ] || printf "$sound" >"$d/weaponsound.txt"
  case_check "$d" "$status" "$@"
}
case_check() {
  local d="$1" status="$2"; shift 2
  local got=0
  "$check" "$d" >"$d/out.txt" 2>&1 || got=$?
  local ok=1
  [ "$got" -eq "$status" ] || { echo "case $n: exit status $got, expected $status"; ok=0; }
  for want in "$@"; do
    want="${want//\{d\}/$d}"
    grep -qF -- "$want" "$d/out.txt" || { echo "case $n: missing: $want"; ok=0; }
  done
  [ $ok -eq 1 ] || { cat "$d/out.txt"; failed=1; }
  # A sample for the SARIF validator (a slow program): every third case.
  if [ -z "$sarif" ]; then fix_check "$d"
  elif [ $((n % 3)) -eq 1 ]; then "$check" --format sarif "$d" >"$dir/sarif/case$n.sarif" 2>/dev/null; fi
}
# findings DIR: one line per finding of the folder, "file|severity|message",
# sorted, the folder's path written as {d}.
findings() {
  "$check" --format json "$1" 2>/dev/null |
    awk '/^    \{"file": /{f=$0; sub(/, "line".*/, "", f)} /^     "severity": /{s=$0} /^     "message": /{print f "|" s "|" $0}' |
    sed "s|$1|{d}|g" | sort
}
# fix_check DIR: a case whose check offers a safe edit gets --fix in a copy,
# and must come out strictly better: fewer findings, none that was not there.
fixed=0
fix_check() {
  local d="$1" f="$1.fixed"
  grep -q ' \[safe\]$' "$d/out.txt" || return 0
  rm -rf "$f" && cp -a "$d" "$f" && rm -f "$f/out.txt"
  findings "$d" >"$d.before"
  "$check" --fix "$f" >"$f.out" 2>&1
  findings "$f" | sed "s|{d}.fixed|{d}|g" >"$d.after"
  if [ -n "$(comm -13 "$d.before" "$d.after")" ] || [ "$(wc -l <"$d.after")" -ge "$(wc -l <"$d.before")" ]; then
    echo "case $n: --fix is not strictly better"; diff "$d.before" "$d.after"; cat "$f.out"; failed=1
  fi
  fixed=$((fixed + 1))
}

# Causes, not symptoms: the place, the severity and the key phrase.
run '[TARQUELL]\nWeaponID=2\n' '0 0 0 0 1 1.0 Pistol\n0 0 x 0 1 1.0 Shotgun\n' - 1 \
  '{d}/weapons.txt:2:5: error: record 1 (weapon type 1), field 3 (physics type): expected a whole number such as 3, found "x"' \
  '       |     ^' 'note: the game shows this message and closes: "weapons.txt" format is not correct.'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 1 1.0 Revolver\n1 0 0 0 1 1.0 Carbine\n' - 0 \
  '{d}/weapons.txt:2:1: warning: record 1 (weapon type 1): a field is missing somewhere in fields 1 to 5 (columns 1 to 9): nothing tells which' \
  '       | ^~~~~~~~~' '{d}/weapons.txt:2:10: note: the plug-in takes 1 and reads ".0" as field 6 (aiming zoom)'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1,5 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:1:11: error: record 0 (weapon type 0), field 6 (aiming zoom): "1,5" has a decimal comma' \
  'help: write 1.5'
run '[TARQUELL]\nWeaponID=3\n' "$W3"'1 0 0 0 1 1.0 Pistol\n' - 0 \
  '{d}/weapons.txt:4:1: warning: 1 record after the 3 that the plug-in reads'
run '[TARQUELL]\nWeaponID=2\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1,5 Shotgun\n' - 0 \
  '{d}/weapons.txt:2:11: warning: record 1 (weapon type 1), field 6 (aiming zoom): "1,5" has a decimal comma'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 70.0 2 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:1:9: error: record 0 (weapon type 0), field 5 (crosshair type) and field 6 (aiming zoom): "70.0" and "2" swapped?' \
  '{d}/weapons.txt:1:16: note: the plug-in then stops here: record 1 (weapon type 1), field 1 (fire type)' \
  "help: write 2 70.0 in place of \"70.0 2\" on line 1: each in the other's field [needs a choice]"
# A type written as a number that one byte does not hold: told of as that
# alone, not again as the type that the byte then holds.
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 -5 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 0 \
  '{d}/weapons.txt:1:9: warning: record 0 (weapon type 0), field 5 (crosshair type): crosshair type -5 is stored as one byte: 251' \
  '(1 warning)'
# A unit or mark after a number: one finding at it, not at the next record.
for zoom in 70.0f 1.5x 150%%; do
  run '[TARQUELL]\nWeaponID=3\n' "1 0 0 0 1 1.0 Pistol\n1 0 0 0 2 $zoom Rifle\n1 0 0 0 1 1.0 Carbine\n" - 1 \
    "{d}/weapons.txt:2:11: error: record 1 (weapon type 1), field 6 (aiming zoom): \"${zoom%%%%}" 'after the number' \
    '(1 error, 0 warnings)'
done
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 23.5 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:1:7: error: record 0 (weapon type 0), field 4 (explosion type): "23.5" is not a whole number'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n2 0 0 0 1 1.0 Sawn Off\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:2:15: error: record 1 (weapon type 1), field 7 (name): "Sawn Off" holds a blank, so the name is cut to "Sawn"' \
  '{d}/weapons.txt:2:20: note: the plug-in then stops here: record 2 (weapon type 2), field 1 (fire type): expected a whole number such as 3, found "Off"'
run "$S3" "$W3" 'Pistol 0\nAK47-Rifle 0\nCarbine 0\n' 0 \
  '{d}/weaponsound.txt:2:3: warning: entry 1 (weapon type 1): its type digit 4 stands inside the word "AK47-Rifle"'
run "$S3" "$W3" 'Pistol 0\nRevolver5\nCarbine 0\n' 0 \
  '{d}/weaponsound.txt:2:9: warning: entry 1 (weapon type 1): its type digit 5 stands inside the word "Revolver5"' \
  'help: write Revolver 5 in place of "Revolver5" on line 2: the plug-in reads the same [safe]'
run "$S3" "$W3" '; the 1st group\nPistol 0\nShotgun 0\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:1:7: error: entry 0 (weapon type 0): its type digit 1 stands inside the word "1st"'
run "$S3" "$W3" 'Pistol 0\nShotgun 4 0,4\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:2:11: error: entry 1 (weapon type 1), number 1 of sound type 4, F0: "0,4" has a decimal comma'
run "$S3" "$W3" 'Pistol 0\nShotgun 6 23.5\nCarbine 0\n' 0 \
  '{d}/weaponsound.txt:2:11: warning: entry 1 (weapon type 1), number 1 of sound type 6, P0: "23.5" is not a whole number'
run "$S3" "$W3" 'Pistol 0\nCarbine 0\nShotgun 0\n' 0 \
  '{d}/weaponsound.txt:2:1: warning: entry 1 (weapon type 1) is labelled "Carbine", but weapon type 1 is "Shotgun" in weapons.txt'
run "$S3" "$W3" '0\n7\n0\n' 1 \
  '{d}/weaponsound.txt:2:1: error: entry 1 (weapon type 1): expected a sound type 0 to 6, found "7"'

# notes_apart DIR: no place holds two notes (each tells something of its own).
notes_apart() {
  grep -o '^[^ ]*:[0-9]*:[0-9]*: note:' "$1/out.txt" | sort | uniq -d | grep -q . &&
    { echo "case $n: two notes at one place"; cat "$1/out.txt"; failed=1; }
}
# Fresh slips in a file of four records, one a row (status|record 1's line|
# what the check says): one finding each, at the place to edit; what the slip
# breaks further on is a note of it.
while IFS='|' read -r status line want; do
  run '[TARQUELL]\nWeaponID=4\n' "1 0 0 0 1 1.0 Pistol\n$line\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n" - "$status" "$want"
  [ "$(grep -c ': error: \|: warning: ' "$dir/case$n/out.txt")" -eq 1 ] || { echo "case $n: not one finding"; failed=1; }
  notes_apart "$dir/case$n"
done <<'EOF'
1|1 0 0 0 2 1.5x Shotgun|{d}/weapons.txt:2:11: error: record 1 (weapon type 1), field 6 (aiming zoom): "1.5x" has "x" after the number
1|1 0 0 0 2 1.5 Shotgun # pump|{d}/weapons.txt:2:23: error: a remark "# pump": weapons.txt takes no remarks
0|1 0 0 0 2\n1.5 Shotgun|{d}/weapons.txt:2:10: warning: record 1 (weapon type 1) goes on on line 3
1|1 0 0 0 2 1.5 Shotgun x|{d}/weapons.txt:2:23: note: the plug-in then stops here: record 2 (weapon type 2), field 1 (fire type)
1|1 0 0 0 2 1.5 0.5 Shotgun|{d}/weapons.txt:2:11: error: record 1 (weapon type 1): a field too many stands somewhere in fields 6 to 7 (columns 11 to 15)
0|1 0 0 2 1.5 Shotgun|{d}/weapons.txt:2:1: warning: record 1 (weapon type 1): a field is missing somewhere in fields 1 to 5 (columns 1 to 9)
1|1\t0 0\t 0 2 1,5\tShotgun|{d}/weapons.txt:2:12: error: record 1 (weapon type 1), field 6 (aiming zoom): "1,5" has a decimal comma
1|0x1F 0 0 0 2 1.5 Shotgun|help: write 31 in place of "0x1F" on line 2: the same number in decimal [safe]
0|1 0 0 0 2 1.5 Shotgun 1 0 0 0 1 1.0 Revolver|{d}/weapons.txt:4:1: note: 1 record after the 4
1|1 0 0 0 2 wide Shotgun|{d}/weapons.txt:2:11: error: record 1 (weapon type 1), field 6 (aiming zoom): expected a decimal number such as 1.0, found "wide"
1|1 0 0 0 2 1.5 2 Shotgun|{d}/weapons.txt:2:15: error: record 1 (weapon type 1): "2" is a field too many
1|1 0 0 0 2 Shotgun|{d}/weapons.txt:2:11: error: record 1 (weapon type 1): field 6 (aiming zoom) is missing
0|1 0 0\n0 2\n1.5 Shotgun|{d}/weapons.txt:2:1: warning: line 2 does not hold one record of seven fields
EOF
# Slips of one kind whose edits differ in safety are not folded into one fix.
run '[TARQUELL]\nWeaponID=4\n' '0x1F 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1.5 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  'help: write 31 in place of "0x1F" on line 1: the same number in decimal (tried: it brings up an error'
grep -q 'in place of "1.5".*\[safe\]' "$dir/case$n/out.txt" && { echo "case $n: an edit that needs a choice in a safe fix"; failed=1; }
# A line break moved into the next record: no one edit mends it; the place where that record starts.
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol 2\n0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 0 \
  '{d}/weapons.txt:1:22: warning: line 1 holds more than one record: record 1 (weapon type 1) starts at "2"' \
  'note: no single edit of line 1 gives it the shape of a record' '(1 warning)'
grep -q 'starts here' "$dir/case$n/out.txt" && { echo "case $n: the finding's place told again as a note"; failed=1; }
# A number that the reader refuses whole: nothing told of a part of it.
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 2 1.0e Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:2:11: error: record 1 (weapon type 1), field 6 (aiming zoom): "1.0e" has "e" after the number'
grep -q 'takes 1.0 and' "$dir/case$n/out.txt" && { echo "case $n: a part of a refused number told as taken"; failed=1; }
# The same slip on the next line again does not hide the first one.
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1,5 Pistol\n1 0 0 0 1 1,0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:1:11: error: record 0 (weapon type 0), field 6 (aiming zoom): "1,5" has a decimal comma' '(1 error, 0 warnings)'
# A slip of one kind on several records: one finding (where the plug-in
# stops, or a warning in a file that loads), whose safe edit mends every
# place (its help names three and counts the others) and is tried as a
# whole before it is shown.
while IFS='|' read -r records status count weapons place same help; do
  run "[TARQUELL]\nWeaponID=$records\n" "$weapons" - "$status" "{d}/weapons.txt:$place" "note: the same in $same" \
    "help: $help [safe]" "$count"
  d="$dir/case$n"
  "$check" --fix "$d" >"$d/fix.txt" 2>&1 && grep -qF '(0 warnings)' "$d/fix.txt" ||
    { echo "case $n: --fix leaves findings"; cat "$d/fix.txt"; failed=1; }
done <<'EOF'
4|1|(1 error, 0 warnings)|1 0 0 0 1 1,5 Pistol\n1 0 0 0 1 1,0 Shotgun\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n|1:11: error: record 0 (weapon type 0), field 6 (aiming zoom): "1,5" has a decimal comma|record 1|write 1.5 in place of "1,5" on line 1, and write 1.0 in place of "1,0" on line 2: decimal numbers take a full stop
4|1|(1 error, 0 warnings)|1 0 0 0 1 1.0 Pistol # a\n1 0 0 0 1 1.0 Shotgun # b\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n|1:22: error: a remark "# a": weapons.txt takes no remarks|record 1|remove "# a" from line 1, and remove "# b" from line 2: weapons.txt takes no remarks
5|1|(1 error, 0 warnings)|1 0 0 0 1 1,5 Pistol\n1 0 0 0 1 1,0 Shotgun\n1 0 0 0 1 0,5 Rifle\n1 0 0 0 1 2,5 Sniper\n1 0 0 0 1 1,1 Carbine\n|1:11: error: record 0 (weapon type 0), field 6 (aiming zoom): "1,5" has a decimal comma|records 1, 2, 3, 4|write 1.5 in place of "1,5" on line 1, and write 1.0 in place of "1,0" on line 2, and write 0.5 in place of "0,5" on line 3, and the same at 2 more places: decimal numbers take a full stop
4|0|(1 warning)|1 0 0 0 1\n1.0 Pistol\n1 0 0 0 1\n1.0 Shotgun\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n|1:10: warning: record 0 (weapon type 0) goes on on line 2|record 1|join line 2 to line 1, and join line 4 to line 3: one record a line, which the plug-in reads the same
4|0|(1 warning)|1 0 0 0 1 1.0 Pistol 1 0 0 0 1 1.0 Sawn\n1 0 0 0 1 1.0 Rifle 1 0 0 0 1 1.0 Carbine\n|1:22: warning: line 1 holds more than one record: record 1 (weapon type 1) starts at "1"|record 3|break line 1 before column 22, and break line 2 before column 21: one record a line, which the plug-in reads the same
EOF
# A record left out, or pasted twice away from its original: the labels of
# weaponsound.txt tell where.
L4='Pistol 0\nShotgun 0\nRifle 0\nCarbine 0\n'
run '[TARQUELL]\nWeaponID=4\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n' "$L4" 1 \
  '{d}/weapons.txt:2:1: error: record 1 (weapon type 1), labelled "Shotgun" in weaponsound.txt, is missing here' \
  '{d}/weapons.txt:4:1: note: the plug-in then stops here: record 3' 'help: insert the line "1 0 0 0 1 1.0 Shotgun" before line 2'
# With ProxySound on as well, the labels that the gap leaves out of step are not a second finding.
run '[TARQUELL]\nWeaponID=4\nProxySound=1\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n' "$L4" 1 \
  '{d}/weapons.txt:2:1: error: record 1 (weapon type 1), labelled "Shotgun" in weaponsound.txt, is missing here' '(1 error, 0 warnings)'
run '[TARQUELL]\nWeaponID=4\n' '1 0 0 0 1 1.0 Pistol\n2 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Rifle\n2 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' "$L4" 0 \
  '{d}/weapons.txt:4:1: warning: record 3 (weapon type 3) repeats record 1 ("Shotgun"): a record pasted twice?' \
  '{d}/weapons.txt:5:1: note: 1 record after the 4' 'help: remove line 4: the copy [needs a choice]'
# A record added to both tables without raising WeaponID: the labels cannot
# tell a copy, and the note says why.
run '[TARQUELL]\nWeaponID=3\nProxySound=1\n' "$W3"'1 0 0 0 1 1.0 Rifle\n' 'Pistol 0\nShotgun 0\nCarbine 0\nRifle 0\n' 0 \
  '{d}/weapons.txt:1:1: note: nothing tells which record is one too many, if one is: weaponsound.txt holds 4 entries, not N'
# At the end: a record left out of a file without a final line break, and one
# added after the labelled ones that copies none (the plain surplus).
run '[TARQUELL]\nWeaponID=4\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Rifle' "$L4" 1 \
  '{d}/weapons.txt:3:20: error: record 3 (weapon type 3), labelled "Carbine" in weaponsound.txt, is missing at the end' \
  'help: add the line "1 0 0 0 1 1.0 Carbine" after line 3: its fields of your choice [needs a choice]'
run "$S3" "$W3"'1 0 0 0 1 1.0 Rifle\n' 'Pistol 0\nShotgun 0\nCarbine 0\n' 0 \
  '{d}/weapons.txt:4:1: warning: 1 record after the 3 that the plug-in reads' '(1 warning)'
# Nothing tells which: the range where it can be.
run '[TARQUELL]\nWeaponID=4\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Rifle\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:4:1: error: record 3 (weapon type 3): expected a record, found the end of the file' \
  '{d}/weapons.txt:1:1: note: nothing tells which record is missing, if one is: weaponsound.txt holds no labels'

# Counts the game cannot hold, and the settings file.
run '[TARQUELL]\nWeaponID=300\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:10: error: WeaponID = 300 is more than' 'the game sees 44 there' 'the game sees 43' \
  '{d}/weapons.txt:4:1: note: the plug-in then stops here: record 3' \
  'help: give WeaponID = 3, the records in weapons.txt'
run '[TARQUELL]\nWeaponID=200\n' "$W3" - 1 'the game sees -56 there' 'the game sees -57'
run '[TARQUELL]\nWeaponID=200\n' "$(seq 1 200 | sed 's/.*/1 0 0 0 1 1.0 W&/')\n" - 0 \
  '{d}/tarquell.ini:2:10: warning: WeaponID = 200 is more than' 'help: give WeaponID of at most 127'
run '[TARQUELL]\nWeaponID=abc\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:10: error: WeaponID = "abc" is not a plain decimal number' \
  'help: write WeaponID=3, the records in weapons.txt' '(1 error, 0 warnings)'
run '[TARQUEL]\nWeaponID=3\nProxySound=1\nProxyFireType=1\n' "$W3" - 1 \
  '{d}/tarquell.ini:1:2: error: section [TARQUEL]: did you mean [TARQUELL]?' 'the 3 keys of the plug-in' \
  'help: write TARQUELL in place of "TARQUEL" on line 1 (tried: it brings up an error in weaponsound.txt'
run '[TARQUELL]\nWeaponID=3\nProxySounds=1\n' "$W3" - 0 \
  '{d}/tarquell.ini:3:1: warning: unknown key "ProxySounds"' 'help: did you mean ProxySound?'
# The keys of the live reload and the log are known and explained.
run '[TARQUELL]\nWeaponID=3\nReloadTables=1\nWriteLog=1\n' "$W3" - 0 \
  'ReloadTables           1  on: weapons.txt (and weaponsound.txt with ProxySound) read again when changed' \
  'WriteLog               1  on: the start and every reload written to tarquell.log beside tarquell.ini' \
  '(0 warnings)'
run '[TARQUELL]\nWeaponID=0\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:10: error: WeaponID = 0' 'the game shows this message and closes: WeaponID in "tarquell.ini" must be at least 1.'

# The settings file: a key above the header, no header at all and a
# misnamed section are one finding each, at their line; a missing or empty
# file is a note (every default, as documented).
run 'WeaponID=3\n[TARQUELL]\nProxyFireType=1\n' "$W3" - 1 \
  '{d}/tarquell.ini:1:1: error: WeaponID stands above [TARQUELL], outside any section' \
  'help: remove line 1, and insert the line "WeaponID=3" before line 3: move it into the section [needs a choice]' '(1 error, 0 warnings)'
run 'WeaponID=3\nProxyFireType=1\n' "$W3" - 1 \
  '{d}/tarquell.ini:1:1: error: no section [TARQUELL]: the keys from line 1 on stand outside any section' \
  'help: insert the line "[TARQUELL]" before line 1: the header of the plug-in'"'"'s section [safe]' '(1 error, 0 warnings)'
run '[Settings]\nWeaponID=3\n' "$W3" - 1 \
  '{d}/tarquell.ini:1:2: error: section [Settings]: did you mean [TARQUELL]?' \
  'help: write TARQUELL in place of "Settings" on line 1 [needs a choice]' '(1 error, 0 warnings)'
run '' "$W3" - 1 '{d}/tarquell.ini: note: tarquell.ini holds no settings'
grep -q 'warning: .*tarquell.ini' "$dir/case$n/out.txt" && { echo "case $n: an empty tarquell.ini warned of"; failed=1; }
# A count that the files show, written into tarquell.ini: a safe edit.
W48="$(for i in $(seq 1 48); do echo "1 0 0 0 1 1.0 W$i"; done)"
run '[TARQUELL]\nWeaponData=90\n' "$W48\n" - 0 \
  '{d}/weapons.txt:48:1: warning: 1 record after the 47' \
  'help: insert the line "WeaponID=48" before line 2: the records in weapons.txt [safe]'
d="$dir/case$n"
"$check" --fix "$d" >"$d/fix.txt" 2>&1; st=$?
printf '[TARQUELL]\nWeaponID=48\nWeaponData=90\n' | cmp -s - "$d/tarquell.ini" && [ $st -eq 0 ] &&
  grep -qF '(0 warnings)' "$d/fix.txt" || { echo "--fix: count key"; cat "$d/fix.txt" "$d/tarquell.ini"; failed=1; }
# The entries of weaponsound.txt tell the same count.
run '[TARQUELL]\nWeaponData=90\nProxySound=1\n' "$W48\n" "$(printf '0\\n%.0s' $(seq 1 48))" 0 \
  '{d}/weaponsound.txt:48:1: warning: 1 entry after the 47' \
  'help: insert the line "WeaponID=48" before line 2: the entries in weaponsound.txt'
# The count goes where tarquell.ini can take it: a line after a header that
# ends the file, the entry of WeaponID rewritten, else in words.
run '[TARQUELL]\n' "$W48\n" - 0 'help: insert the line "WeaponID=48" before line 2: the records in weapons.txt' \
  'it brings up a warning in tarquell.ini: weapon type 47 has no weapon info record of its own'
run '[TARQUELL]\nWeaponData=90\nWeaponID=-1\n' "$W48\n" - 0 \
  'help: write WeaponID=48 in place of "WeaponID=-1" on line 3: the records in weapons.txt [safe]'
run - "$W48\n" - 0 'help: to use them, give WeaponID = 48 in tarquell.ini'

# Entries that the settings reader does not read as they look.
run '[TARQUELL]\nWeaponID="3"\n' "$W3" - 0 '  WeaponID               3  N = 3 weapon types' '(0 warnings)'
run '[TARQUELL]\nWeaponID=3 ; three\n' "$W3" - 0 \
  '{d}/tarquell.ini:2:10: warning: WeaponID = "3 ; three" is not a plain decimal number' \
  'help: write WeaponID=3 without the text after it'
run '[TARQUELL]\nWeaponID=3\nMaxWeapons 60\n' "$W3" - 0 \
  '{d}/tarquell.ini:3:1: warning: "MaxWeapons 60" has no "="' 'help: write settings as Key=value, or begin a remark with ";"'
run '[TARQUELL]\nWeaponID=3\n[Other]\nProxySound=1\n' "$W3" - 0 \
  '{d}/tarquell.ini:3:2: warning: section [Other] is not read' 'the 1 key of the plug-in in [Other] has no effect'
run 'WeaponCount=3\n' "$W3" - 1 \
  '{d}/tarquell.ini: warning: no section [TARQUELL]: every key has its default' 'help: begin the settings with a line [TARQUELL]'
# A count that the plug-in refuses because its value is no plain number:
# one finding, with advice that the plug-in takes (not the number shown).
for v in abc 0x20 12abc; do
  run "[TARQUELL]\nWeaponID=3\nWeaponData=$v\n" "$W3" - 1 \
    "{d}/tarquell.ini:3:12: error: WeaponData = \"$v\" is not a plain decimal number" \
    '{d}/tarquell.ini:3:12: note: the plug-in then stops here: WeaponData = ' 'the weapon info table needs at least 69' \
    'help: write a whole number, such as WeaponData=90' '(1 error, 0 warnings)'
done

# The modder's mistakes named at their cause: place, severity, and the key
# phrase of the help, built from the modder's own values; a breakage further
# on is a note with its own place.
run '[TARQUELL]\nWeaponID 3\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:1: error: "WeaponID 3" has no "="' \
  '{d}/weapons.txt:4:1: note: the plug-in then stops here' 'help: write WeaponID=3'
run '[TARQUELL]\nWeaponID: 3\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:1: error: "WeaponID: 3" has no "="' 'help: write WeaponID=3'
run '\xEF\xBB\xBF[TARQUELL]\nWeaponID=3\n' "$W3" - 1 \
  '{d}/tarquell.ini:1:1: error: tarquell.ini begins with a UTF-8 byte order mark' \
  '{d}/weapons.txt:4:1: note: the plug-in then stops here' 'help: remove the byte order mark (the bytes EF BB BF) at the start of the file: so that line 1 reads as written [safe]' \
  '  WeaponID              -1  not given'
run "$S3" "$W3" 'Pistol 0\nShotgun 4\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:2:10: error: entry 1 (weapon type 1): sound type 4 takes 1 number, line 2 gives 0' \
  '{d}/weaponsound.txt:3:1: note: the plug-in reads on into the next line and stops here' \
  'help: write "1.0" at line 2, column 10: the 1 missing number, with values of your choice'
# A number too many where either number could be meant: the range, no edit.
run "$S3" "$W3" 'Pistol 0\nShotgun 4 0.5 12\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:2:11: error: entry 1 (weapon type 1): sound type 4 takes 1 number, line 2 gives 2: one too many somewhere in numbers 1 to 2 (columns 11 to 15)' \
  '{d}/weaponsound.txt:3:1: note: the plug-in then stops here' '(1 error, 0 warnings)'
grep -q '^help: remove' "$dir/case$n/out.txt" && { echo "case $n: an edit offered where nothing tells which"; failed=1; }
# A record pasted twice: one warning at the copy; the surplus it makes is its note.
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 0 \
  '{d}/weapons.txt:2:1: warning: record 1 (weapon type 1) repeats record 0 ("Pistol"): a record pasted twice?' \
  '{d}/weapons.txt:4:1: note: 1 record after the 3' 'help: remove line 2: the copy [needs a choice]' '(1 warning)'
# A sound entry deleted: the labels tell where; the entries missing at the end are its note.
run "$S3" "$W3" 'Pistol 0\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:2:1: error: entry 1 (weapon type 1) is missing: line 2 is labelled "Carbine", weapon type 2' \
  '{d}/weaponsound.txt:3:1: note: the plug-in then stops here: entry 2' \
  'help: insert the line "Shotgun 0" before line 2: with the sound of your choice (0: none) [needs a choice]' '(1 error, 0 warnings)'
# A number too many that loads: one warning at it, what it leaves over a note.
run "$S3" "$W3" 'Pistol 0\nShotgun 4 0.5 5\nCarbine 0\n' 0 \
  '{d}/weaponsound.txt:2:11: warning: entry 1 (weapon type 1): sound type 4 takes 1 number, line 2 gives 2: one too many somewhere in numbers 1 to 2' \
  '{d}/weaponsound.txt:3:9: note: 1 entry after the 3 that the plug-in reads' '(1 warning)'
run "$S3" "$W3" 'Pistol 0\nShotgun 6 0.5 5\nCarbine 0\n' 0 \
  '{d}/weaponsound.txt:2:11: warning: entry 1 (weapon type 1): sound type 6 takes 1 number, and line 2 gives one more: "0.5"' \
  '{d}/weaponsound.txt:2:15: note: 2 entries after the 3 that the plug-in reads' \
  'help: remove "0.5" from line 2: or the sound type that takes it [needs a choice]' '(1 warning)'
# Slips in weaponsound.txt that the cases above do not hold: one finding
# each, at the place to edit (or the range where nothing tells which).
# SOUND|STATUS|FINDING
while IFS='|' read -r sound status want; do
  run "$S3" "$W3" "$sound" "$status" "{d}/weaponsound.txt:$want"
  [ "$(grep -c ': error: \|: warning: ' "$dir/case$n/out.txt")" -eq 1 ] || { echo "case $n: not one finding"; failed=1; }
done <<'EOF'
Pistol 0\nShotgun 6 12 13\nCarbine 0\n|1|2:11: error: entry 1 (weapon type 1): sound type 6 takes 1 number, line 2 gives 2: one too many somewhere in numbers 1 to 2 (columns 11 to 14)
Pistol 0\nShotgun 2 0.5f 1.0 23 24\nCarbine 0\n|1|2:11: error: entry 1 (weapon type 1), number 1 of sound type 2, F0: "0.5f" has "f" after the number
Pistol 0\nShotgun 2 1.0 0,8 23 24\nCarbine 0\n|1|2:15: error: entry 1 (weapon type 1), number 2 of sound type 2, F1: "0,8" has a decimal comma
Pistol 0\nShotgun 6 0x1F\nCarbine 0\n|1|2:11: error: entry 1 (weapon type 1), number 1 of sound type 6, P0: "0x1F" is hexadecimal
Pistol 0 ; 2 shots\nShotgun 0\nCarbine 0\n|1|1:12: error: entry 1 (weapon type 1): its type digit 2 stands in the remark "; 2 shots"
Pistol 0\nShotgun 2 1.0 0.8\n23 24\nCarbine 0\n|0|2:18: warning: entry 1 (weapon type 1) takes its numbers from line 2 to line 3
Pistol 0\nAK47 1 0.5 1.0 0.0 11 12 0 0 0\nCarbine 0\n|0|2:3: warning: entry 1 (weapon type 1): its type digit 4 stands inside the word "AK47"
Pistol 0\nShotgun 1 0.5 0.8 1.0 11 0 0 0\nCarbine 0\n|1|2:23: error: entry 1 (weapon type 1): sound type 1 takes 8 numbers, line 2 gives 7: one is missing somewhere in numbers 4 to 8
Pistol 0 Shotgun 0\nCarbine 0\n|0|1:10: warning: line 1 holds more than one entry: entry 1 (weapon type 1) takes its type digit from "0"
Pistol\t0\nShotgun \t4\t0.5 \nCarbine 0 5\n|0|3:9: warning: entry 2 (weapon type 2): line 3 holds a word too many, somewhere in columns 9 to 11
0\n0\n0\n; v2 of the sounds\n|0|4:3: warning: text with a digit after the 3 entries that the plug-in reads: "v2"
Pistol 0\n5Shotgun 2 1.0 0.8 23 24\nCarbine 0\n|0|2:1: warning: entry 1 (weapon type 1): its type digit 5 stands inside the word "5Shotgun"
Pistol 0\nShotgun 1.0 0.8 23 24\nCarbine 0\n|1|2:9: error: entry 1 (weapon type 1): a type digit is missing: the plug-in takes the 1 of "1.0" as one
M16 0\nAK47 0\nM4 0\n|1|1:2: error: entry 0 (weapon type 0): its type digit 1 stands inside the word "M16"
Pistol 0\nShotgun 4 0,5 1\nCarbine 0\n|0|2:11: warning: entry 1 (weapon type 1), number 1 of sound type 4, F0: expected a decimal number such as 0.5, found "0,5"
EOF
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0\n1 0 0 0 1 1.0 Carbine\n' - 0 \
  '{d}/weapons.txt:2:14: warning: record 1 (weapon type 1) has no name' \
  '{d}/weapons.txt:3:1: note: the plug-in takes "1" from line 3 as its name' \
  '{d}/weapons.txt:3:3: note: record 2 (weapon type 2) starts here' 'help: write "Weapon1" at line 2, column 14: a name of your choice, one word without blanks [needs a choice]'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Sawn Off\n' - 0 \
  '{d}/weapons.txt:3:15: warning: record 2 (weapon type 2), field 7 (name): "Sawn Off" holds a blank, so the name is cut to "Sawn"' \
  '{d}/weapons.txt:3:20: note: the plug-in ignores the rest of the line, "Off"' \
  'help: write Sawn_Off in place of "Sawn Off" on line 3: a name takes no blanks [needs a choice]'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n0x1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:2:1: error: record 1 (weapon type 1), field 1 (fire type): "0x1" is hexadecimal' \
  '{d}/weapons.txt:2:2: note: the plug-in takes 0 and stops at "x1"' 'help: write 1 in place of "0x1" on line 2: the same number in decimal [safe]'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\n99999999999 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:2:1: error: record 1 (weapon type 1), field 1 (fire type): 99999999999 is beyond the range of a whole number' \
  'help: write 255 in place of "99999999999" on line 2: the field keeps one byte: 0 to 255 [needs a choice]'
run '[TARQUELL]\nWeaponID=3\n' '# my weapons\n'"$W3" - 1 \
  '{d}/weapons.txt:1:1: error: a remark "# my weapons": weapons.txt takes no remarks' 'help: remove line 1: weapons.txt takes no remarks [safe]'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol ; the pistol\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\n' - 1 \
  '{d}/weapons.txt:1:22: error: a remark "; the pistol": weapons.txt takes no remarks' \
  'help: remove "; the pistol" from line 1: weapons.txt takes no remarks [safe]'
run "$S3" "$W3" 'Pistol 0\nGrenade -5\nCarbine 0\n' 0 \
  '{d}/weaponsound.txt:2:10: warning: entry 1 (weapon type 1): its type digit 5 stands inside the word "-5"' \
  'help: write 5 in place of "-5" on line 2: the plug-in reads the same [safe]'
run '[TARQUELL]\n' '' - 1 \
  '{d}/weapons.txt:1:1: error: record 0 (weapon type 0): expected a record' \
  'help: write the 47 records into weapons.txt'
grep -q 'WeaponID = 0' "$dir/case$n/out.txt" && { echo "case $n: advice WeaponID = 0"; failed=1; }
run '[TARQUELL]\nWeaponID=0x10\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:10: error: WeaponID = "0x10" is not a plain decimal number' \
  'help: write WeaponID=16, the same number in decimal'
run '[TARQUELL]\nWeaponID=99999\n' "$W3" - 1 \
  '{d}/tarquell.ini:2:10: error: WeaponID = 99999' '{d}/weapons.txt:4:1: note: the plug-in then stops here' \
  '{d}/tarquell.ini:2:10: note: weapon types 47 to 99998' 'help: give WeaponID = 3, the records in weapons.txt'
[ "$(grep -c ': error: \|: warning: ' "$dir/case$n/out.txt")" -eq 1 ] ||
  { echo "case $n: follow-on findings not folded into their cause"; failed=1; }
run '[TARQUELL]\nWeaponID=3\n' - - 1 '{d}/weapons.txt: error: no file weapons.txt' \
  'help: put weapons.txt into this folder, with 3 records'
run "$S3" "$W3" 'Pistol 0\nShotgun 7\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:2:9: error: entry 1 (weapon type 1): expected a sound type 0 to 6, found "7"' \
  'help: write a sound type from 0 to 6'
run "$S3" "$W3" 'Pistol 0\nShotgun 6 99999999999\nCarbine 0\n' 1 \
  '{d}/weaponsound.txt:2:11: error: entry 1 (weapon type 1), number 1 of sound type 6, P0: 99999999999 is beyond the range of a whole number' \
  'help: write 0 in place of "99999999999" on line 2: a whole number that fits 32 bits [needs a choice]'

# Findings in file, line and column order, on standard error; the report on
# standard output.
run '[TARQUELL]\nWeaponID=3\nProxySound=1\nProxySounds=1\n' '1 0 0 0 1 1.0 Pistol\n1 0 0 0 0 1.0 Shotgun\n1 0 0 7 1 1.0 Carbine\n' '0\n0\n0\n' 0
grep -o '^[^ ]*:[0-9]*:[0-9]*: [a-z]*:' "$dir/case$n/out.txt" | sed 's/^.*case[0-9]*.//' >"$dir/order.txt"
printf '%s\n' 'tarquell.ini:4:1: warning:' 'weapons.txt:2:9: warning:' 'weapons.txt:3:7: warning:' |
  diff - "$dir/order.txt" >/dev/null || { echo "case $n: findings out of order"; cat "$dir/order.txt"; failed=1; }
"$check" "$dir/case$n" 2>/dev/null | grep -q ': warning:' && { echo "case $n: findings on standard output"; failed=1; }
"$check" "$dir/case$n" 2>&1 >/dev/null | grep -q '^Result:' && { echo "case $n: report on standard error"; failed=1; }

# A file names its folder; a .exe is read as --host with its folder.
d="$dir/case$((n + 1))"
run '[TARQUELL]\nWeaponID=3\n' "$W3" - 0
for arg in "$d/weapons.txt" "$d/tarquell.ini" "$d/"; do
  "$check" "$arg" 2>&1 | grep -qF "Result: the plug-in loads these files" || { echo "dropped $arg: not checked"; failed=1; }
done
printf 'MZ' >"$d/game.exe"
"$check" "$d/game.exe" >"$d/exe.txt" 2>&1
grep -qF "Game executable: not a 32-bit Windows executable" "$d/exe.txt" && grep -qF "weapons.txt: 3 of 3 records read" "$d/exe.txt" ||
  { echo "dropped game.exe: not read as --host with its folder"; cat "$d/exe.txt"; failed=1; }
"$check" "$d/tarquell.ini" "$examples" >/dev/null 2>&1; [ $? -eq 2 ] || { echo "two folders: no usage error"; failed=1; }
"$check" --help | grep -q -- '--help all' && [ "$("$check" --help | wc -l)" -lt 20 ] ||
  { echo "--help: not short"; failed=1; }
"$check" --help all | grep -q 'Exit status: 0 when the plug-in would load the files' || { echo "--help all: not the long form"; failed=1; }

# --diff prints the safe edits as a patch and writes nothing; --fix writes
# them with a backup (never over one), keeps the file's bytes around them
# (line ends, the rest of the text), checks again and exits with that status.
run '\xEF\xBB\xBF[TARQUELL]\r\nWeaponData=90\r\n' '1 0 0 0 1 1,5 Pistol\r\n1 0 0 0 1 1.0 Sch\xf6n\r\n' - 1
d="$dir/case$n"
printf '1 0 0 0 1 1.0 W%s\r\n' $(seq 3 47) >>"$d/weapons.txt"
cp -p "$d/weapons.txt" "$d/weapons.before"; cp -p "$d/tarquell.ini" "$d/ini.before"
"$check" --diff "$d" >"$d/diff.txt" 2>/dev/null; st=$?
[ $st -eq 1 ] && cmp -s "$d/weapons.txt" "$d/weapons.before" && cmp -s "$d/tarquell.ini" "$d/ini.before" ||
  { echo "--diff: status $st or a file written"; failed=1; }
(cd "$d" && cp weapons.txt w.orig && cp tarquell.ini i.orig && mkdir -p a b && cp w.orig a/weapons.txt && cp i.orig a/tarquell.ini &&
  cd a && patch -s -p1 <../diff.txt) || { echo "--diff: not a patch that applies"; cat "$d/diff.txt"; failed=1; }
grep -qF -- '-1 0 0 0 1 1,5 Pistol' "$d/diff.txt" && grep -qF -- '+1 0 0 0 1 1.5 Pistol' "$d/diff.txt" ||
  { echo "--diff: no decimal comma mended"; cat "$d/diff.txt"; failed=1; }
: >"$d/weapons.txt.bak"
"$check" --fix "$d" >"$d/fix.txt" 2>&1; st=$?
grep -qF "backup of $d/weapons.txt: $d/weapons.txt.bak1" "$d/fix.txt" && cmp -s "$d/weapons.txt.bak1" "$d/weapons.before" &&
  [ ! -s "$d/weapons.txt.bak" ] && cmp -s "$d/tarquell.ini.bak" "$d/ini.before" ||
  { echo "--fix: backups"; cat "$d/fix.txt"; failed=1; }
cmp -s "$d/weapons.txt" "$d/a/weapons.txt" && cmp -s "$d/tarquell.ini" "$d/a/tarquell.ini" ||
  { echo "--fix: not what --diff showed"; failed=1; }
printf '[TARQUELL]\r\nWeaponData=90\r\n' | cmp -s - "$d/tarquell.ini" ||
  { echo "--fix: tarquell.ini"; od -c "$d/tarquell.ini"; failed=1; }
[ "$(grep -c $'\r$' "$d/weapons.txt")" -eq 47 ] && grep -q $'Sch\xf6n\r$' "$d/weapons.txt" ||
  { echo "--fix: line ends or bytes of weapons.txt changed"; failed=1; }
[ $st -eq 0 ] && grep -qF 'fixed ' "$d/fix.txt" && grep -qF 'Result: the plug-in loads these files (0 warnings).' "$d/fix.txt" ||
  { echo "--fix: status $st, or not checked again"; cat "$d/fix.txt"; failed=1; }
"$check" --fix "$d" >"$d/fix2.txt" 2>&1
grep -qF 'nothing to fix: no safe edit' "$d/fix2.txt" && [ ! -e "$d/weapons.txt.bak2" ] ||
  { echo "--fix again: something fixed"; cat "$d/fix2.txt"; failed=1; }

# Encodings and file states.
# Line ends as the plug-in's text-mode reading takes them: CR alone, mixed,
# and the DOS end-of-file byte after the last line all load; places count
# lines as an editor shows them and columns in characters.
run "$S3" '1 0 0 0 1 1.0 Pistol\r1 0 0 0 1 1.0 Shotgun\r1 0 0 0 1 1.0 Carbine\r' 'Pistol 0\rShotgun 0\rCarbine 0\r' 0 '(0 warnings)'
run "$S3" '1 0 0 0 1 1.0 Pistol\r\n1 0 0 0 1 1.0 Shotgun\n1 0 0 0 1 1.0 Carbine\r' 'Pistol 0\nShotgun 0\r\nCarbine 0\r\n\x1a' 0 '(0 warnings)'
run "$S3" "$W3"'\x1a1 0 0 0 1 1.0 Rifle\n' '0\r\n0\r\n0\r\n\x1a7\n' 0 '(0 warnings)'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pistol\r1 0 0 0 1 1.0 Shotgun\r1 0 x 0 1 1.0 Carbine\r' - 1 \
  '{d}/weapons.txt:3:5: error: record 2 (weapon type 2), field 3 (physics type)'
run '[TARQUELL]\nWeaponID=3\n' '1 0 0 0 1 1.0 Pist\xc3\xb6l\r\n1 0 0 0 1 1.0 \xc3\x9cber x\r\n1 0 0 0 1 1.0 Carbine\r\n' - 1 \
  '{d}/weapons.txt:2:20: note: the plug-in then stops here: record 2 (weapon type 2), field 1 (fire type)'
run '[TARQUELL]\nWeaponID=3\n' '\xEF\xBB\xBF'"$W3" - 1 \
  '{d}/weapons.txt:1:1: error: weapons.txt begins with a UTF-8 byte order mark'
run '[TARQUELL]\nWeaponID=3\n' '\xFF\xFE1\0 \0' - 1 \
  '{d}/weapons.txt: error: weapons.txt is saved as UTF-16 (little-endian) with a byte order mark'
run '[TARQUELL]\nWeaponID=3\n' '1\0 \0000\0 \0000\0' - 1 \
  '{d}/weapons.txt: error: weapons.txt is saved as UTF-16 without a byte order mark'
run "$S3" "$W3" '\xEF\xBB\xBF0\n0\n0\n' 0 \
  '{d}/weaponsound.txt: note: weaponsound.txt begins with a UTF-8 byte order mark'
run "$S3" "$W3" '\xFF\xFE0\0\n\0000\0\n\0000\0\n\0' 0 \
  '{d}/weaponsound.txt: warning: weaponsound.txt is saved as UTF-16 (little-endian) with a byte order mark: the plug-in reads it byte by byte'
run "$S3" "$W3" '\xFF\xFE1\0 \0' 1 \
  '{d}/weaponsound.txt: error: weaponsound.txt is saved as UTF-16 (little-endian) with a byte order mark' \
  'note: the plug-in reads the file byte by byte, as plain text, and stops at entry 0' 'help: save it as plain text (ANSI), or as UTF-8'
run '\xFF\xFE[\0T\0A\0R\0Q\0U\0E\0L\0L\0]\0\n\0W\0e\0a\0p\0o\0n\0I\0D\0=\0003\0\n\0' "$W3" - 0 \
  '{d}/tarquell.ini: note: tarquell.ini is saved as UTF-16 (little-endian) with a byte order mark' \
  '  WeaponID               3  N = 3 weapon types'
run '[\0T\0A\0R\0Q\0U\0E\0L\0L\0]\0\n\0W\0e\0a\0p\0o\0n\0I\0D\0=\0003\0\n\0' "$W3" - 1 \
  '{d}/tarquell.ini: warning: tarquell.ini is saved as UTF-16 without a byte order mark'
run '[TARQUELL]\nWeaponID=3\n' - - 1 '{d}/weapons.txt: error: no file weapons.txt in this folder' \
  'the game shows this message and closes: "weapons.txt" not found.'
mkdir -p "$dir/case$((n + 1))/weapons.txt"
run '[TARQUELL]\nWeaponID=3\n' - - 1 '{d}/weapons.txt: error: weapons.txt is a folder, not a file'
mkdir -p "$dir/case$((n + 1))" && printf "$W3" >"$dir/case$((n + 1))/weapons.txt.txt"
run '[TARQUELL]\nWeaponID=3\n' - - 1 'help: "weapons.txt.txt" is here: rename it to "weapons.txt"'
mkdir -p "$dir/case$((n + 1))" && printf "$W3" >"$dir/case$((n + 1))/Weapons.TXT"
run '[TARQUELL]\nWeaponID=3\n' - - 0 'weapons.txt: 3 of 3 records read'
if [ "$(id -u)" != 0 ]; then  # root reads every file
  mkdir -p "$dir/case$((n + 1))" && printf "$W3" >"$dir/case$((n + 1))/weapons.txt" &&
    chmod 000 "$dir/case$((n + 1))/weapons.txt"
  run '[TARQUELL]\nWeaponID=3\n' - - 1 '{d}/weapons.txt: error: weapons.txt cannot be read: Permission denied'
fi
# No tarquell.ini to read: every default, and what stands in its place.
mkdir -p "$dir/case$((n + 1))/tarquell.ini"
run - "$W3" - 1 '{d}/tarquell.ini: warning: tarquell.ini is a folder, not a file' \
  'note: the settings reader finds no file: every key has its default'
mkdir -p "$dir/case$((n + 1))" && printf '[TARQUELL]\nWeaponID=3\n' >"$dir/case$((n + 1))/tarquell.ini.txt"
run - "$W3" - 1 \
  'help: "tarquell.ini.txt" is here: rename it to "tarquell.ini" (Windows may hide its last extension)'
if [ "$(id -u)" != 0 ]; then
  mkdir -p "$dir/case$((n + 1))" && printf '[TARQUELL]\n' >"$dir/case$((n + 1))/tarquell.ini" &&
    chmod 000 "$dir/case$((n + 1))/tarquell.ini"
  run - "$W3" - 1 '{d}/tarquell.ini: warning: tarquell.ini cannot be read: Permission denied'
fi

# Where the plug-in reads its files: tarquell.asi in the game folder, a folder
# inside scripts, scripts, a folder inside plugins or plugins, in the order in
# which loaders load them; the tables in the first copy's folder, tarquell.ini
# beside the game's executable.
# lay PATH...: puts files below the next case's folder (tarquell.asi empty,
# a table with 3 rows, a tarquell.ini with another N).
lay() {
  local d="$dir/case$((n + 1))" f
  for f in "$@"; do
    mkdir -p "$d/$(dirname "$f")"
    case "$f" in
      *.asi) : >"$d/$f" ;;
      *eapons.txt) printf "$W3" >"$d/$f" ;;
      *eaponsound.txt) printf '0\n0\n0\n' >"$d/$f" ;;
      *.ini) printf '[TARQUELL]\nWeaponID=9\n' >"$d/$f" ;;
    esac
  done
}
lay scripts/tarquell.asi scripts/weapons.txt scripts/weaponsound.txt scripts/tarquell.ini
run "$S3" - - 0 \
  'Plug-in: {d}/scripts/tarquell.asi reads tarquell.ini in {d}, weapons.txt and weaponsound.txt in {d}/scripts' \
  '{d}/scripts/tarquell.ini: warning: not read: the plug-in reads tarquell.ini beside the game'"'"'s executable' \
  'help: remove this copy, or move it over {d}/tarquell.ini' \
  'weapons.txt: 3 of 3 records read' 'weaponsound.txt: 3 of 3 entries read' '(1 warning)'
# The plug-in's own folder, a file in it or the game executable alone name the game folder.
d="$dir/case$n"
printf 'MZ' >"$d/game.exe"
for args in "$d/scripts" "$d/scripts/weapons.txt" "$d/scripts/tarquell.asi" "--host $d/game.exe"; do
  "$check" $args >"$d/named.txt" 2>&1
  grep -qF "reads tarquell.ini in $d, weapons.txt and weaponsound.txt in $d/scripts" "$d/named.txt" ||
    { echo "$args: not checked as the game folder $d"; cat "$d/named.txt"; failed=1; }
done
lay scripts/tarquell.asi
run '[TARQUELL]\nWeaponID=3\n' "$W3" - 1 \
  '{d}/weapons.txt: error: weapons.txt is in the game folder, but the plug-in in scripts reads it from scripts' \
  'note: the game shows this message and closes: "weapons.txt" not found.' \
  'help: move weapons.txt into {d}/scripts'
lay plugins/tarquell.asi plugins/weapons.txt
run "$S3" - '0\n0\n0\n' 1 \
  '{d}/weaponsound.txt: error: weaponsound.txt is in the game folder, but the plug-in in plugins reads it from plugins' \
  'note: the game shows this message and closes: "weaponsound.txt" not found.' \
  'help: move weaponsound.txt into {d}/plugins'
lay tarquell.asi scripts/weapons.txt
run '[TARQUELL]\nWeaponID=3\n' - - 1 \
  '{d}/scripts/weapons.txt: error: weapons.txt is in scripts, but the plug-in beside the game'"'"'s executable reads it from the game folder' \
  'help: move weapons.txt into {d}'
# A misplaced table is still checked where it stands: its faults are placed there.
lay Scripts/tarquell.asi && printf '1 0 0 0 1 1.0 Pistol\n1 0 x 0 1 1.0 Shotgun\n' >"$dir/case$((n + 1))/weapons.txt"
run '[TARQUELL]\nWeaponID=2\n' - - 1 \
  '{d}/weapons.txt: error: weapons.txt is in the game folder, but the plug-in in Scripts reads it from Scripts' \
  '{d}/weapons.txt:2:5: error: record 1 (weapon type 1), field 3 (physics type)' \
  'Result: the plug-in stops with: "weapons.txt" not found.'
lay scripts/tarquell.asi && printf '1 0 0 0 1 1.0 Pistol\n1 0 x 0 1 1.0 Shotgun\n' >"$dir/case$((n + 1))/scripts/weapons.txt"
run '[TARQUELL]\nWeaponID=2\n' - - 1 \
  '{d}/scripts/weapons.txt:2:5: error: record 1 (weapon type 1), field 3 (physics type)'
# Missing tarquell.ini: a note; the plug-in beside the game is never advised
# to be renamed into it.
lay tarquell.asi
run - "$(sed -n 1,47p "$examples/weapons.txt" | tr -d '\r' | sed 's/%/%%/g; s/\\/\\\\/g')\n" - 0 '{d}/tarquell.ini: note: no tarquell.ini in this folder' '(0 warnings)'
grep -q 'rename' "$dir/case$n/out.txt" && { echo "case $n: advice to rename a needed file"; failed=1; }
# More than one copy: the first one works, the others step aside; the first one's folder is checked.
lay tarquell.asi plugins/tarquell.asi scripts/tarquell.asi scripts/weapons.txt
run '[TARQUELL]\nWeaponID=3\n' "$W3" - 0 \
  '{d}/scripts/tarquell.asi: warning: another copy of the plug-in: a plug-in loader loads every copy that it finds; the first one works, and this one shows a message at start and does nothing' \
  '{d}/plugins/tarquell.asi: warning: another copy' 'help: keep one tarquell.asi: remove this one, or {d}/tarquell.asi' \
  '{d}/scripts/weapons.txt: warning: not read: the plug-in beside the game'"'"'s executable reads {d}/weapons.txt' \
  '(3 warnings)'
# The folders inside scripts and plugins: each before the folder that holds it,
# in name order with letters taken as capitals ("mod" before "Zeta", "_extra"
# after it); a folder two levels inside is not looked into.
lay scripts/alpha/deeper/tarquell.asi scripts/_extra/tarquell.asi scripts/Zeta/tarquell.asi \
  scripts/mod/tarquell.asi scripts/tarquell.asi plugins/one/tarquell.asi scripts/mod/weapons.txt
run '[TARQUELL]\nWeaponID=3\n' - - 0 \
  'Plug-in: {d}/scripts/mod/tarquell.asi reads tarquell.ini in {d}, weapons.txt and weaponsound.txt in {d}/scripts/mod' \
  '{d}/scripts/_extra/tarquell.asi: warning: another copy of the plug-in' \
  '{d}/plugins/one/tarquell.asi: warning: another copy of the plug-in' \
  'help: keep one tarquell.asi: remove this one, or {d}/scripts/mod/tarquell.asi' '(4 warnings)'
sed -n 's/^Plug-in: another copy, //p' "$dir/case$n/out.txt" >"$dir/case$n/copies.txt"
printf "$dir/case$n/%s/tarquell.asi\n" scripts/Zeta scripts/_extra scripts plugins/one |
  cmp -s - "$dir/case$n/copies.txt" ||
  { echo "case $n: copies not in the order of loading"; cat "$dir/case$n/out.txt"; failed=1; }
# The first copy in a folder inside plugins: its tables there, a misplaced one
# named with the folder to move it to, a copy elsewhere not read.
lay plugins/Mod/tarquell.asi plugins/Mod/tarquell.ini plugins/weapons.txt plugins/Mod/weaponsound.txt \
  scripts/x/weaponsound.txt
run "$S3" - - 1 \
  'Plug-in: {d}/plugins/Mod/tarquell.asi reads tarquell.ini in {d}, weapons.txt and weaponsound.txt in {d}/plugins/Mod' \
  '{d}/plugins/weapons.txt: error: weapons.txt is in plugins, but the plug-in in plugins/Mod reads it from plugins/Mod' \
  'help: move weapons.txt into {d}/plugins/Mod' \
  '{d}/scripts/x/weaponsound.txt: warning: not read: the plug-in in plugins/Mod reads {d}/plugins/Mod/weaponsound.txt' \
  '{d}/plugins/Mod/tarquell.ini: warning: not read: the plug-in reads tarquell.ini beside the game'"'"'s executable'
# The plug-in's folder inside plugins, scripts with the plug-in only in a folder
# inside it, or a table there, name the game folder.
d="$dir/case$n"
for args in "$d/plugins/Mod" "$d/plugins/Mod/tarquell.ini" "$d/plugins"; do
  "$check" $args >"$d/named.txt" 2>&1
  grep -qF "reads tarquell.ini in $d, weapons.txt and weaponsound.txt in $d/plugins/Mod" "$d/named.txt" ||
    { echo "$args: not checked as the game folder $d"; cat "$d/named.txt"; failed=1; }
done
(cd "$d/plugins" && "$check" Mod >"$d/named.txt" 2>&1)
grep -qF "$d/plugins/Mod/tarquell.asi reads tarquell.ini in $d," "$d/named.txt" &&
  grep -qF "$d/plugins/weapons.txt: error" "$d/named.txt" ||
  { echo "Mod named from plugins: not checked as the game folder $d"; cat "$d/named.txt"; failed=1; }

# Noise: a long line is clipped around its place; the patch groups only with --verbose.
long="$(head -c 200000 /dev/zero | tr '\0' N)"
run '[TARQUELL]\nWeaponID=2\n' "1 0 0 0 1 1.0 Pistol\n1 0 x 0 1 1.0 $long\n" - 1 \
  '{d}/weapons.txt:2:5: error: record 1 (weapon type 1), field 3 (physics type)'
[ "$(grep -c . "$dir/case$n/out.txt" | head -1)" -lt 40 ] && [ "$(wc -L <"$dir/case$n/out.txt")" -lt 200 ] ||
  { echo "case $n: long line not clipped"; failed=1; }
grep -q 'Patch groups' "$dir/case$n/out.txt" && { echo "case $n: patch groups without --verbose"; failed=1; }
{ "$check" --verbose "$dir/case$n" || true; } >"$dir/verbose.txt"
grep -qF '  attempt  "PickupLimit"' "$dir/verbose.txt" ||
  { echo "--verbose: no patch groups"; failed=1; }

[ -n "$sarif" ] || [ "$fixed" -gt 5 ] || { echo "fix check: only $fixed cases offer a safe edit"; failed=1; }
# sarif MULTITOOL: the SARIF of a third of the cases, and of a --host run, through the
# format maintainers' validator: no error, no warning.
if [ -n "$sarif" ]; then
  printf 'MZ' >"$dir/game.exe"
  "$check" --format sarif --host "$dir/game.exe" "$examples" >"$dir/sarif/host.sarif" 2>/dev/null
  if [ ! -x "$sarif" ]; then
    echo "SKIPPED: the SARIF validator is not installed at $sarif (scripts/setup.sh installs it from the npm registry)"
    exit 77
  fi
  "$sarif" validate "$dir"/sarif/*.sarif >"$dir/validate.txt" 2>&1
  # Every error and warning but one: SARIF2005 asks for the tool's web page
  # (informationUri), which the checker does not have.
  if grep -E ': (error|warning) [A-Z]+[0-9]+' "$dir/validate.txt" | grep -v ': warning SARIF2005: ' | head -20 | grep .; then
    echo "sarif: the validator finds faults"; failed=1
  fi
  grep -q 'Analysis completed successfully' "$dir/validate.txt" || { cat "$dir/validate.txt"; failed=1; }
  [ $failed -eq 0 ] && echo "sarif: $(ls "$dir"/sarif/*.sarif | wc -l) files valid"
  exit $failed
fi
[ $failed -eq 0 ] && echo "native checker: $n cases as expected, $fixed of them fixed by --fix and better"
exit $failed
