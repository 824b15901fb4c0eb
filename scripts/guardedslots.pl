#!/usr/bin/env perl
# Lists the lambda slots of the files given that do not run under Guarded (or RunGuarded),
# as "file:line: call", and exits 1 when there is one. A slot is a lambda handed to
# connect, QTimer::singleShot, QTimer::callOnTimeout or QMetaObject::invokeMethod, written
# in the call or held in a variable the file assigns a bare lambda to. Qt's signal delivery
# is not exception safe, so what such a lambda throws must end in the exception router.
# A call that must stay bare carries "// bare slot: <why>" on its line or the line above.
# Comments and string literals are passed over.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(read_text code_of line_of);
my $calls = qr/\b(?:connect|singleShot|callOnTimeout|invokeMethod)\s*\(/;
my $bad = 0;
for my $file (@ARGV) {
  my $text = read_text($file);
  my @lines = split /\n/, $text, -1;
  # Neither a bracket inside a comment or literal nor a commented-out call counts.
  my $code = code_of($text);
  my %lambdaVars;
  while ($code =~ /\b(\w+)\s*(?:=|\{)\s*\[/g) { $lambdaVars{$1} = 1; }
  while ($code =~ /$calls/g) {
    my $start = $-[0];
    my $pos = pos($code);
    my ($depth, @args, $arg) = (1, (), '');
    while ($pos < length($code) && $depth > 0) {
      my $c = substr($code, $pos++, 1);
      if ($c =~ /[(\[{]/) { $depth++; }
      elsif ($c =~ /[)\]}]/) { $depth--; last if $depth == 0; }
      if ($c eq ',' && $depth == 1) { push @args, $arg; $arg = ''; next; }
      $arg .= $c;
    }
    push @args, $arg;
    my $bare = grep { /^\s*\[/ || (/^\s*(\w+)\s*$/ && $lambdaVars{$1}) } @args;
    next unless $bare;
    my $line = line_of($code, $start);
    my $marked = grep { defined && m{//\s*bare slot:} } @lines[$line - 1, $line > 1 ? $line - 2 : $line - 1];
    next if $marked;
    (my $shown = $lines[$line - 1]) =~ s/^\s+//;
    print "  $file:$line: ", substr($shown, 0, 100), "\n";
    $bad = 1;
  }
}
exit $bad;
