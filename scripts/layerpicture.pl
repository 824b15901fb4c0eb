#!/usr/bin/perl
# Checks that the layer pictures of docs/architecture.md (under "## Layers and folders") and of
# README.md (under "## Layout") name the layers in the order scripts/includeorder.pl checks
# them: the first indented line with "<-" under that heading is the picture.
#   perl scripts/layerpicture.pl [DOC.md...] [scripts/includeorder.pl]
# Exits 1 when any picture differs from the check.
use strict;
use warnings;

my @docs = grep { !/\.pl$/ } @ARGV;
my ($check) = grep { /\.pl$/ } @ARGV;
@docs = grep { -e } ('docs/architecture.md', 'README.md') unless @docs;
$check //= 'scripts/includeorder.pl';

open my $ch, '<', $check or die "$check: $!";
my @checked;
while (my $line = <$ch>) {
  if ($line =~ /^my \@order = qw\(([^)]*)\)/) {
    @checked = split ' ', $1;
    last;
  }
}
close $ch;
die "$check: no \@order\n" unless @checked;

my $bad = 0;
for my $doc (@docs) {
  open my $dh, '<', $doc or die "$doc: $!";
  my ($in_section, $picture) = (0, undef);
  while (my $line = <$dh>) {
    if ($line =~ /^## /) {
      $in_section = $line =~ /^## (?:Layers and folders|Layout)\b/;
      next;
    }
    next unless $in_section;
    if ($line =~ /^\s{4}\S.*<-/) {
      $picture = $line;
      last;
    }
  }
  close $dh;
  if (!defined $picture) {
    print "$doc: no layer picture under \"## Layers and folders\" or \"## Layout\"\n";
    $bad = 1;
    next;
  }
  my @drawn = grep { length } map { s/^\s+|\s+$//gr } split /<-/, $picture;
  # The feature folders and the programs sit above every layer the check orders.
  @drawn = grep { $_ !~ /^(feature screens|feature folders|programs)$/ } @drawn;
  if ("@drawn" ne "@checked") {
    print "$doc draws the layers as: @drawn\n";
    print "$check orders them as:   @checked\n";
    $bad = 1;
  }
}
exit $bad;
