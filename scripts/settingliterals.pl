#!/usr/bin/perl
# Reports every Read/Write of a Bool, Integer or String setting under app/, ui/, sync/ or
# support/ that names its section or key by a literal, every call of a wrapper of the
# stores (ReadSetting, ValueExists, ...) whose first two arguments are literals naming a
# section and a key, and every call of a store's entry point (ReadMasterValue,
# WriteShopValue, DeleteKey, LoadGridColWidths, ...) whose section or key is a literal, is
# made from one, or is a constant (of the file, in or out of a function, or of a header it
# includes) that holds one: a screen or a tool reads a section through its typed reader,
# whose key table holds the names and defaults (databases/settings/settingkeys.h).
#   perl scripts/settingliterals.pl [--allow FILE] FILES...
# The files listed in the allow file (one path a line, "#" comments) still name keys so and
# are not reported; a listed file that no longer does is reported, so the list only shrinks.
# Exits 1 when anything is reported.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(read_text line_of);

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

# The entry points of the stores and of the helpers over them, and the positions of the
# arguments that name the section and the key. ReadSetting and WriteSetting take a shop
# first in one of their forms ("shop").
my %entries = (
  (map { $_ => [0, 1] }
    qw(ReadString WriteString ReadInteger WriteInteger ReadBool WriteBool ReadFloat WriteFloat
      ReadColor WriteColor ReadDateTime WriteDateTime ValueExists DeleteKey ReadMasterValue
      WriteMasterValue)),
  (map { $_ => [0] } qw(ReadSection ReadSectionValues EraseSection SectionExists)),
  ReadShopValue => [1, 2],
  WriteShopValue => [2, 3],
  LoadGridColWidths => [2, 3],
  SaveGridColWidths => [2, 3],
  ReadSetting => 'shop',
  WriteSetting => 'shop',
);
my $entryNames = join '|', sort keys %entries;
my $entry = qr/\b($entryNames)\s*\(/;
# A constant whose value is a text literal, in any of the forms the code writes one: at file
# scope (the namespaces are not indented) or inside a function or a class, where it counts for
# the whole file.
my $textStart = qr/(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QStringView|QString::fromLatin1|QString::fromUtf8|QString)\s*\(\s*)?(?:u8?|L)?"/;
my $constant =
  qr/^[ \t]*(?:(?:inline|static|constexpr|const)\s+)+[\w:]+(?:\s*\*)?(?:\s*const)?\s+(\w+)\s*(?:\[\s*\w*\s*\])?\s*(?:=\s*|\{\s*)$textStart/m;

# The arguments of the call whose "(" ends right before $start, split at its own commas.
sub call_arguments {
  my ($text, $start) = @_;
  my ($depth, $arg, @args) = (0, '');
  my $i = $start;
  while ($i < length $text) {
    my $c = substr($text, $i, 1);
    if ($c eq '"' || $c eq "'") {
      my $end = $i + 1;
      $end++ while $end < length $text && substr($text, $end, 1) ne $c
        && (substr($text, $end, 1) ne '\\' || $end++);
      $arg .= substr($text, $i, $end - $i + 1);
      $i = $end + 1;
      next;
    }
    if ($c =~ /[([{]/) { $depth++ }
    elsif ($c =~ /[)\]}]/) {
      if ($depth == 0) { push @args, $arg; last }
      $depth--;
    } elsif ($c eq ',' && $depth == 0) {
      push @args, $arg;
      $arg = '';
      $i++;
      next;
    }
    $arg .= $c;
    $i++;
  }
  s/^\s+|\s+$//g for @args;
  return @args;
}

# A header's declaration of a constant another file defines ("extern const QString X;").
my $external =
  qr/^\s*extern\s+(?:const\s+)?[\w:]+(?:\s*\*)?(?:\s*const)?\s+(\w+)\s*(?:\[\s*\w*\s*\])?\s*;/m;

my (%texts, %constants, %externs, %defined);
for my $file (@ARGV) {
  next unless $file =~ m{^(?:ui|app|sync|support)/} && $file =~ /\.(cpp|h)$/;
  $texts{$file} = read_text($file);
  while ($texts{$file} =~ /$constant/g) { $constants{$file}{$1} = $defined{$1} = 1 }
  while ($texts{$file} =~ /$external/g) { $externs{$file}{$1} = 1 }
}
# A declared constant whose definition holds a literal names it for the header's includers.
for my $file (keys %externs) {
  $defined{$_} and $constants{$file}{$_} = 1 for keys %{$externs{$file}};
}

# What names a setting's section or key in a store's call: a literal, a text made from one,
# or a constant of the file or of a header it includes.
sub named_badly {
  my ($file, $arg) = @_;
  return 'a literal' if $arg =~ /"/;
  return undef
    unless $arg =~ /^(?:(?:QString::fromUtf8|QString::fromLatin1|QLatin1String|QString)\s*\(\s*)?(?:\w+::)*(\w+)\s*\)?$/;
  my $name = $1;
  return "the constant $name" if $constants{$file}{$name};
  for my $header ($texts{$file} =~ /^#include\s+"([^"]+)"/mg) {
    return "the constant $name of $header" if $constants{$header} && $constants{$header}{$name};
  }
  return undef;
}

my $bad = 0;
for my $file (@ARGV) {
  next unless defined $texts{$file};
  my $text = $texts{$file};
  my %hits;
  for my $pattern ($call, $wrapper) {
    while ($text =~ /$pattern/g) {
      $hits{line_of($text, $-[0])} //= "names a setting's section or key by a literal";
    }
  }
  while ($text =~ /$entry/g) {
    my ($function, $at, $after) = ($1, $-[0], $+[0]);
    my @args = call_arguments($text, $after);
    my $places = $entries{$function};
    if ($places eq 'shop') {
      $places = @args && $args[0] =~ /^\d+$|ID\b|Id\b|shop/i ? [1, 2] : [0, 1];
    }
    for my $place (@$places) {
      next if $place >= @args;
      my $how = named_badly($file, $args[$place]);
      next unless $how;
      $hits{line_of($text, $at)} //= "names a setting's section or key by $how";
      last;
    }
  }
  my @hits = sort { $a <=> $b } keys %hits;
  if ($allowed{$file}) {
    delete $allowed{$file};
    if (!@hits) {
      print "$file: names no setting by a literal any more: take it off the allow list\n";
      $bad = 1;
    }
    next;
  }
  for my $line (@hits) {
    print "$file:$line: $hits{$line}\n";
    $bad = 1;
  }
}
exit $bad;
