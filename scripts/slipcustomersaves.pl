#!/usr/bin/env perl
# Reports every function of a screen under ui/ that stores a slip and its customer in two
# calls (SaveSlip and SaveCustomer, in either order): each is its own transaction, so a
# link that drops between them leaves a paid slip whose customer's visits, points and last
# visit never followed. Such a screen stores both with SaveSlipAndCustomer (or
# SaveSlipOfRun), one transaction.
#   perl scripts/slipcustomersaves.pl FILES...
# A function is read from its first line to the next "}" in the first column, as
# clang-format lays them out; comments and string literals are passed over. Exits 1 when
# anything is reported.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(screen_sources);

my $bad = 0;
for my $source (screen_sources(@ARGV)) {
  my ($file, $text) = @$source;
  my ($slip, $customer, $reported) = (0, 0, 0);
  my $number = 0;
  for my $line (split /\n/, $text, -1) {
    ++$number;
    $slip = $number if !$slip && $line =~ /\bSaveSlip\s*\(/;
    $customer = $number if !$customer && $line =~ /\bSaveCustomer\s*\(/;
    if ($slip && $customer && !$reported) {
      my $later = $slip > $customer ? $slip : $customer;
      print "$file:$later: stores a slip and its customer in two transactions"
        . " (SaveSlip and SaveCustomer): use SaveSlipAndCustomer\n";
      $bad = 1;
      $reported = 1;
    }
    ($slip, $customer, $reported) = (0, 0, 0) if $line =~ /^\}/;
  }
}
exit $bad;
