#!/usr/bin/env perl
# Reports every call of AddAction( in a screen's code under ui/, outside the toolkit that
# defines it: a screen lists its tool bar actions as TActionRow rows (name, caption, handler,
# tool tip, icon, member) and adds them with AddActionTable, so that what a screen offers
# reads as one table and no action is made and then patched line by line.
#   perl scripts/actiontables.pl FILES...
# Comments and string literals are passed over. Exits 1 when anything is reported.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(screen_sources line_of);

my $bad = 0;
for my $source (screen_sources(@ARGV)) {
  my ($file, $text) = @$source;
  next if $file =~ m{^ui/toolkit/};
  while ($text =~ /\bAddAction\s*\(/g) {
    my $line = line_of($text, $-[0]);
    print "$file:$line: adds a tool bar action by AddAction: make it a row of AddActionTable\n";
    $bad = 1;
  }
}
exit $bad;
