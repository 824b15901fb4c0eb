#!/usr/bin/env perl
# A save whose COMMIT answer was lost may be stored or not; the exception router says so and
# then shows what the database holds, on every screen (ui/toolkit/exceptionrouter.h). Reports
# what under ui/ keeps that rule from holding everywhere:
#   - a screen that tests the kind itself (dekCommitUnknown) or wraps its saves in a rule of
#     its own: one screen would then behave unlike the others;
#   - a try block around a save through the database whose catch takes a database error (or
#     any error) and neither passes it on ("throw;") nor hands it to the router: the save's
#     error never reaches the router, and the screen keeps the user's own copy.
#   perl scripts/storedstate.pl FILES...
# Comments and string literals are passed over. Exits 1 when anything is reported.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(line_of screen_sources);

# A call that stores through the program's database: Database().SaveX(, db.SaveX(, ADb->StoreX(.
my $save = qr{(?:\bDatabase\(\)|\b\w*(?:[Dd]b|Database)\b)\s*(?:\.|->)\s*(?:Save|Store)\w*\s*\(};
# The catches that take a database error.
my $wide = qr{^\s*(?:\.\.\.|(?:const\s+)?(?:std::exception|Exception|EDatabaseError)\b)};

my $bad = 0;
for my $source (screen_sources(@ARGV)) {
  my ($file, $text) = @$source;
  next if $file =~ m{^ui/toolkit/exceptionrouter\.(cpp|h)$};
  while ($text =~ /\b(dekCommitUnknown|\w*UnknownCommit\w*)\b/g) {
    printf "%s:%d: handles a save whose COMMIT answer was lost itself (%s): let it reach the"
      . " exception router\n", $file, line_of($text, $-[0]), $1;
    $bad = 1;
  }
  while ($text =~ /\btry\s*\{/g) {
    my $start = $-[0];
    my $body_end = block_end($text, pos($text));
    last unless defined $body_end;
    my $body = substr($text, $start, $body_end - $start);
    pos($text) = $start + 3;
    next unless $body =~ $save;
    my $at = $body_end;
    while (substr($text, $at) =~ /\A\s*catch\s*\(([^)]*(?:\([^)]*\))?[^)]*)\)\s*\{/) {
      my $type = $1;
      my $open = $at + $+[0];
      my $end = block_end($text, $open);
      last unless defined $end;
      my $handler = substr($text, $open, $end - $open);
      if ($type =~ $wide && $handler !~ /\bthrow\s*;|\bHandleException\s*\(|\bRunGuarded\s*\(/) {
        printf "%s:%d: catches the error of a save (%s) and keeps it from the exception"
          . " router: pass it on with \"throw;\"\n", $file, line_of($text, $at), trim($type);
        $bad = 1;
      }
      $at = $end;
    }
  }
}
exit $bad;

# The offset just past the "}" that closes the block whose "{" ends before AOFFSET.
sub block_end {
  my ($text, $offset) = @_;
  my $depth = 1;
  while ($offset < length $text) {
    my $c = substr($text, $offset++, 1);
    if ($c eq '{') {
      ++$depth;
    } elsif ($c eq '}') {
      return $offset if --$depth == 0;
    }
  }
  return undef;
}

sub trim {
  my ($s) = @_;
  $s =~ s/^\s+|\s+$//g;
  return $s;
}
