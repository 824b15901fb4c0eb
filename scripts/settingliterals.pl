#!/usr/bin/perl
# Reports every Read/Write of a Bool, Integer or String setting under ui/ that names its
# section or key by a literal: a screen reads a section through its typed reader, whose key
# table holds the names and defaults (databases/settingkeys.h).
#   perl scripts/settingliterals.pl [--allow FILE] FILES...
# The files listed in the allow file (one path a line, "#" comments) still name keys so and
# are not reported; a listed file that no longer does is reported, so the list only shrinks.
# Exits 1 when anything is reported.
use strict;
use warnings;

my %allowed;
if (@ARGV >= 2 && $ARGV[0] eq '--allow') {
  shift @ARGV;
  my $list = shift @ARGV;
  open my $lh, '<', $list or die "$list: $!";
  while (my $line = <$lh>) {
    $line =~ s/#.*//;
    $line =~ s/^\s+|\s+$//g;
    $allowed{$line} = 1 if length $line;
  }
  close $lh;
}

my $literal = qr/(?:QStringLiteral\s*\(|QLatin1String\s*\(|QString::fromLatin1\s*\(\s*"|u?")/;
my $name = qr/[\w.:>\-]+(?:\(\))?/;
my $call = qr/\b(?:Read|Write)(?:Bool|Integer|String)\s*\(\s*(?:$literal|$name\s*,\s*$literal)/;

my $bad = 0;
for my $file (@ARGV) {
  next unless $file =~ m{^ui/} && $file =~ /\.(cpp|h)$/;
  open my $fh, '<', $file or die "$file: $!";
  local $/;
  my $text = <$fh>;
  close $fh;
  my @hits;
  while ($text =~ /$call/g) {
    my $line = 1 + (substr($text, 0, $-[0]) =~ tr/\n//);
    push @hits, $line;
  }
  if ($allowed{$file}) {
    delete $allowed{$file};
    if (!@hits) {
      print "$file: names no setting by a literal any more: take it off the allow list\n";
      $bad = 1;
    }
    next;
  }
  for my $line (@hits) {
    print "$file:$line: names a setting's section or key by a literal\n";
    $bad = 1;
  }
}
exit $bad;
