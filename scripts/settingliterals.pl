#!/usr/bin/perl
# Reports every Read/Write of a Bool, Integer or String setting under app/, ui/, sync/ or
# support/ that names its section or key by a literal, and every call of a wrapper of the
# stores (ReadSetting, ValueExists, ...) whose first two arguments are literals naming a
# section and a key: a screen or a tool reads a section through its typed reader, whose key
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
# A function whose name speaks of settings, values, keys or sections, called with two
# literals first that could name a section and a key. A name=value list's own SetValues and
# Values hold no settings.
my $nameText = qr/"[\w.\-]+"/;
my $nameLiteral =
  qr/(?:(?:QStringLiteral|QLatin1String|QString::fromLatin1)\s*\(\s*$nameText\s*\)|u?$nameText)/;
my $wrapper =
  qr/\b(?!(?:Set)?Values\s*\()\w*(?:Read|Write|Setting|Value|Exists|Key|Section)\w*\s*\(\s*$nameLiteral\s*,\s*$nameLiteral\s*[,)]/;

my $bad = 0;
for my $file (@ARGV) {
  next unless $file =~ m{^(?:ui|app|sync|support)/} && $file =~ /\.(cpp|h)$/;
  open my $fh, '<', $file or die "$file: $!";
  local $/;
  my $text = <$fh>;
  close $fh;
  my @hits;
  for my $pattern ($call, $wrapper) {
    while ($text =~ /$pattern/g) {
      my $line = 1 + (substr($text, 0, $-[0]) =~ tr/\n//);
      push @hits, $line unless grep { $_ == $line } @hits;
    }
  }
  @hits = sort { $a <=> $b } @hits;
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
