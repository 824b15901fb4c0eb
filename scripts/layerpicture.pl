#!/usr/bin/perl
# Checks that the layer picture of docs/architecture.md (the first line of the picture under
# "## Layers and folders") names the layers in the order scripts/includeorder.pl checks them.
#   perl scripts/layerpicture.pl [docs/architecture.md] [scripts/includeorder.pl]
# Exits 1 when they differ.
use strict;
use warnings;

my ($doc, $check) = @ARGV;
$doc //= 'docs/architecture.md';
$check //= 'scripts/includeorder.pl';

open my $dh, '<', $doc or die "$doc: $!";
my ($in_section, $picture) = (0, undef);
while (my $line = <$dh>) {
  $in_section = 1 if $line =~ /^## Layers and folders/;
  next unless $in_section;
  if ($line =~ /^\s{4}\S.*<-/) {
    $picture = $line;
    last;
  }
}
close $dh;
die "$doc: no layer picture under \"## Layers and folders\"\n" unless defined $picture;
my @drawn = grep { length } map { s/^\s+|\s+$//gr } split /<-/, $picture;
# The feature folders and the programs sit above every layer the check orders.
@drawn = grep { $_ !~ /^(feature screens|programs)$/ } @drawn;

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

if ("@drawn" ne "@checked") {
  print "$doc draws the layers as: @drawn\n";
  print "$check orders them as:   @checked\n";
  exit 1;
}
exit 0;
