#!/usr/bin/env perl
# Every statement of the program reaches the server through a database object's own routines
# (ExecSQL, Select, RunInTransaction, ...), which is where the save gate sits
# (databases/savegate.h): a write sent past them would pass no gate, and a restore's take-back
# could later undo it without a word. Reports each call of a connection's statement routines
# (Exec, ExecStatement, ExecPositional, ExecCommitting, Query, QueryAll, QueryBound,
# QueryInBlocks) through Connection() or a TConnection variable, outside the files that are
# the path itself: the connection, the database object, the transaction scope, and the
# creation of the databases (on a connection of its own, before any database object).
#   perl scripts/gatedstatements.pl FILES...
# Comments and string literals are passed over. Exits 1 when anything is reported.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(read_text code_of line_of);

my $routine = qr{(?:Exec|ExecStatement|ExecPositional|ExecCommitting|Query|QueryAll|QueryBound|QueryInBlocks)};
my $path = qr{^databases/(?:connection|database|transactionscope|databasecreation)\.(?:cpp|h)$};

my $bad = 0;
for my $file (grep { /\.(cpp|h)$/ && !m{$path} } @ARGV) {
  my $text = code_of(read_text($file));
  # The names this file gives a connection.
  my %links;
  $links{$1} = 1 while $text =~ /\bTConnection\s*[&*]?\s*(\w+)\s*[=;,)({]/g;
  my $names = join '|', map { quotemeta } sort keys %links;
  my $through = $names ? qr{(?:\bConnection\(\)|\b(?:$names))} : qr{\bConnection\(\)};
  while ($text =~ /($through)\s*(?:->|\.)\s*($routine)\s*\(/g) {
    printf "%s:%d: sends a statement past the database object (%s %s): use its routines"
      . " (ExecSQL, Select, RunInTransaction, ...), where the save gate sits\n",
      $file, line_of($text, $-[0]), $1, $2;
    $bad = 1;
  }
}
exit $bad;
