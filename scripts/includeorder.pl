#!/usr/bin/perl
# Reports every #include of a project header that runs against the layer order
#   lib <- databases <- app <- devices <- ui/toolkit <- ui/controls <- ui/common <- ui/shell
#   <- feature folders (ui/front, ui/customers, ui/masters, ui/timecards, ui/totals)
# and every include of one feature folder's header from another. The folders of the two tool
# programs (sync, support) stand on ui/toolkit: they use the layers up to it, not each other,
# and no layer uses them. Exits 1 when any is found.
use strict;
use warnings;

my @order = qw(lib databases app devices ui/toolkit ui/controls ui/common ui/shell);
my %rank;
@rank{@order} = (0 .. $#order);
my %feature = map { ("ui/$_" => 1) } qw(front customers masters timecards totals);
$rank{$_} = scalar @order for keys %feature;
my %tool = map { ($_ => 1) } qw(sync support);
my $tool_top = $rank{'ui/toolkit'};

sub layer {
  my ($path) = @_;
  for my $l (sort { length $b <=> length $a } keys %rank, keys %tool) {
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
    my $against =
        $tool{$to}   ? 1
      : $tool{$from} ? $rank{$to} > $tool_top
      :                $rank{$to} > $rank{$from} || ($feature{$from} && $feature{$to});
    if ($against) {
      print "$file:$.: includes $1 ($to may not be used by $from)\n";
      $bad = 1;
    }
  }
  close $fh;
}
exit $bad;
