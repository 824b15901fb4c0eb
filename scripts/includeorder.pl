#!/usr/bin/perl
# Reports every #include of a project header that runs against the layer order
#   lib <- databases <- app <- devices <- ui/toolkit <- ui/controls <- ui/common <- ui/shell
#   <- feature folders (ui/front, ui/customers, ui/masters, ui/timecards, ui/totals)
# and every include of one feature folder's header from another. Exits 1 when any is found.
use strict;
use warnings;

my @order = qw(lib databases app devices ui/toolkit ui/controls ui/common ui/shell);
my %rank;
@rank{@order} = (0 .. $#order);
my %feature = map { ("ui/$_" => 1) } qw(front customers masters timecards totals);
$rank{$_} = scalar @order for keys %feature;

sub layer {
  my ($path) = @_;
  for my $l (sort { length $b <=> length $a } keys %rank) {
    return $l if index($path, "$l/") == 0;
  }
  return undef;
}

my $bad = 0;
for my $file (@ARGV) {
  my $from = layer($file);
  next unless defined $from;
  open my $fh, '<', $file or die "$file: $!";
  while (my $line = <$fh>) {
    next unless $line =~ /^\s*#\s*include\s+"([^"]+)"/;
    my $to = layer($1);
    next unless defined $to && $to ne $from;
    if ($rank{$to} > $rank{$from} || ($feature{$from} && $feature{$to})) {
      print "$file:$.: includes $1 ($to may not be used by $from)\n";
      $bad = 1;
    }
  }
  close $fh;
}
exit $bad;
