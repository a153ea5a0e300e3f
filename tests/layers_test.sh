#!/usr/bin/env bash
# The plug-in's floors, held by its includes. From the bottom:
#   tables/                             the table readers' input and number scanners
#   core/                               patch rows and primitives, settings, log, guards,
#                                       thread scan, the install's shared state
#   weapons/  sound/  weaponinfo/       the subsystems, each on the floors below
#   plugin/                             the entry point, the install sequence, the watcher
# A file may include files of its own folder and of the floors below it, never
# of a floor above it nor of another folder on its own floor. And no two
# modules (a .h with its .cpp) include each other, directly or round a loop.
# Tests (*/tests/) stand beside the floors and are not looked at.
#   layers_test.sh [ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
perl -e '
    my %floor = (tables => 0, core => 1, weapons => 2, sound => 2, weaponinfo => 2, plugin => 3);
    my (%deps, @bad);
    for my $file (sort map { glob("$_/*.h $_/*.cpp $_/*.asm") } keys %floor) {
        my ($dir) = $file =~ m{^([^/]+)/};
        my $module = $file =~ s/\.(h|cpp|asm)$//r;
        open(my $in, "<", $file) or die "$file: $!";
        while (my $line = <$in>) {
            next unless $line =~ /^\s*[#%]include\s+"([^"\/]+)\/([^"]+)"/;
            my ($to, $path) = ($1, "$1/$2");
            next unless exists $floor{$to};
            my $toModule = $path =~ s/\.(h|cpp|asm|inc)$//r;
            $deps{$module}{$toModule} = 1 if $toModule ne $module;
            next if $to eq $dir;
            if ($floor{$to} >= $floor{$dir}) {
                push @bad, "$file:$.: includes $path: $dir/ stands on floor $floor{$dir}, $to/ on floor $floor{$to}" .
                           ($floor{$to} == $floor{$dir} ? " (the same floor)" : " (above it)");
            }
        }
        close $in;
    }
    # Loops between modules: a depth-first walk that meets a module on its own path.
    my (%state, @path);
    my $walk;
    $walk = sub {
        my ($m) = @_;
        $state{$m} = 1;
        push @path, $m;
        for my $n (sort keys %{ $deps{$m} || {} }) {
            if (($state{$n} // 0) == 1) {
                my @loop = (@path[(grep { $path[$_] eq $n } 0 .. $#path)[0] .. $#path], $n);
                push @bad, "a loop of includes: " . join(" -> ", @loop);
            } elsif (!$state{$n}) {
                $walk->($n);
            }
        }
        pop @path;
        $state{$m} = 2;
    };
    $walk->($_) for sort keys %deps;
    if (@bad) { print "FAILED: $_\n" for @bad; exit 1 }
    printf "layers: %d modules, every include goes down a floor or stays in its folder, no loops\n", scalar keys %deps;
'
