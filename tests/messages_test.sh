#!/usr/bin/env bash
# The players' guide lists every message that the plug-in can show: each
# message text in the plug-in's sources must stand in the "Messages" part of
# package/README.txt (blanks and line breaks compared as one blank).
#   messages_test.sh [ROOT]
#
# Message text is every string literal given straight to FatalMessage,
# MessageBoxA or MessageBoxW (wide literals alike), and every literal that
# holds a blank and ends in ".", "?" or a blank (a whole message, or the part of one that a name or an address
# completes; the guide writes "..." or a word in its place). Comments are left
# out; labels, keys, file names and table names are not message text, nor are
# the pieces of log lines (literals inside a call of a Log... routine), which
# go to "tarquell.log", never to a message box.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
guide="$root/package/README.txt"

sources=$(cd "$root" && find core tables weapons sound weaponinfo plugin -path '*/tests' -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print | sort)
[ -n "$sources" ] || { echo "FAILED: no plug-in sources under $root"; exit 1; }

# One message text a line, unescaped, blanks collapsed.
messages="$(cd "$root" && perl -0777 -ne '
    my $text = $_;
    my @found;
    # Literals, with comments and character literals passed over.
    while ($text =~ m{("(?:[^"\\\n]|\\.)*")|//[^\n]*|/\*.*?\*/|\x27(?:[^\x27\\\n]|\\.)*\x27}gs) {
        next unless defined $1;
        my $lit = $1;
        my $before = substr($text, 0, $-[1]);
        my $direct = $before =~ /(?:FatalMessage|MessageBoxA|MessageBoxW)\s*\(\s*(?:[^(),]*,\s*)?L?$/;
        next if !$direct && $before =~ /\bLog\w*\s*\([^;{}]*$/;
        $lit = substr($lit, 1, -1);
        $lit =~ s/\\n|\\t/ /g;
        $lit =~ s/\\(.)/$1/g;
        push @found, $lit if $direct || ($lit =~ / / && $lit =~ /[.? ]$/);
    }
    for (@found) { s/\s+/ /g; print "$_\n"; }
' $sources | sort -u)"

# The guide from its "Messages" heading to the next heading.
list="$(sed -n '/^Messages$/,/^Finding a mistake/p' "$guide" | tr -s ' \t\r\n' ' ')"
[ -n "$list" ] || { echo "FAILED: no \"Messages\" part in $guide"; exit 1; }

count=0 missing=0
while IFS= read -r m; do
    count=$((count + 1))
    if [[ "$list" != *"$m"* ]]; then
        echo "FAILED: package/README.txt does not list the message text [$m]"
        missing=$((missing + 1))
    fi
done <<<"$messages"

# Every fatal message of the sequence, the prompt and the memory messages:
# fewer means the extraction has gone wrong.
[ "$count" -ge 14 ] || { echo "FAILED: only $count message texts found:"; echo "$messages"; exit 1; }
[ "$missing" -eq 0 ] || { echo "($missing of $count message texts missing)"; exit 1; }
echo "messages: the guide lists all $count message texts of the plug-in's sources"
