#!/usr/bin/env perl
# Lists the C++ string literals of the files given that hold an SQL statement or clause,
# as "file:line: text", and exits 1 when there is one. Adjacent literals are read as one;
# comments are passed over. The project writes SQL keywords in upper case: only those
# count, and only followed by what SQL puts after them, so Japanese texts, ordinary words
# and a lone upper-case word pass.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(read_text line_of);
my $sql = qr/
    \b(?:SELECT\s.*?\bFROM\b
       |SELECT\s+(?:DISTINCT\s+)?(?:@@|\d|\*|\w+\s*\(|[\w`.*]+\s*(?:,|\bAS\b|$))
       |(?:INSERT|REPLACE)\s+INTO\s
       |DELETE\s+FROM\s
       |UPDATE\s+[\w`.]+\s+SET\s
       |(?:CREATE|DROP|ALTER|TRUNCATE|RENAME)\s+(?:TEMPORARY\s+)?(?:TABLE|DATABASE|INDEX|VIEW|USER|PROCEDURE|FUNCTION|TRIGGER)\b
       |SHOW\s+(?:TABLES|COLUMNS|DATABASES|VARIABLES|INDEX|GRANTS|CREATE)\b
       |LOCK\s+TABLES\b
       |(?:GET_LOCK|RELEASE_LOCK|LAST_INSERT_ID)\s*\(
       |(?:FROM|JOIN)\s+[\w`]+(?:\s|$|,|\.)
       |WHERE\s+[\w`(]
       |(?:GROUP|ORDER)\s+BY\s+[\w`]
       |LIMIT\s+\d
       |VALUES\s*\(
       |SET\s+[\w`]+\s*=
    )/x;
my $bad = 0;
for my $file (@ARGV) {
  my $text = read_text($file);
  my ($joined, $line) = (undef, 0);
  my $flush = sub {
    if (defined $joined && $joined =~ $sql) {
      (my $shown = $joined) =~ s/\s+/ /g;
      print "  $file:$line: \"", substr($shown, 0, 80), "\"\n";
      $bad = 1;
    }
    $joined = undef;
  };
  while ($text =~ m{\G(?:
      (\s+)
     |(//[^\n]*|/\*.*?\*/)
     |((?:u8|[uUL])?R"([^()\\\s]{0,16})\((.*?)\)\4")
     |((?:u8|[uUL])?"((?:[^"\\\n]|\\.)*)")
     |('(?:[^'\\\n]|\\.)*')
     |([\w]+|.)
    )}gsx) {
    my $pos = $-[0];
    if (defined $1 || defined $2) { next; }
    my $literal = defined $3 ? $5 : defined $6 ? $7 : undef;
    if (defined $literal) {
      if (!defined $joined) {
        $joined = '';
        $line = line_of($text, $pos);
      }
      $literal =~ s/\\[rnt]/ /g;
      $joined .= $literal;
      next;
    }
    $flush->();
  }
  $flush->();
}
exit $bad;
