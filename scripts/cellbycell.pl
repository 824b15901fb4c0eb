#!/usr/bin/perl
# Reports every file under ui/ (outside ui/controls) that fills a grid with SetCells( while
# neither it nor its header of the same name names a column table (ui/controls/columntable.h)
# and it carries no line "// Filled cell by cell: <why>". Exits 1 when any is found.
use strict;
use warnings;
use FindBin;
use lib $FindBin::RealBin;
use SourceText qw(read_text);

my $bad = 0;
for my $file (@ARGV) {
  next unless $file =~ m{^ui/} && $file !~ m{^ui/controls/} && $file =~ /\.(cpp|h)$/;
  my $text = -e $file ? read_text($file) : '';
  next unless $text =~ /\bSetCells\(/;
  (my $sibling = $file) =~ s/\.(cpp|h)$/$1 eq 'cpp' ? '.h' : '.cpp'/e;
  my $both = $text . (-e $sibling ? read_text($sibling) : '');
  next if $both =~ /\bT\w*ColumnTable\b|columntable\.h/;
  next if $text =~ m{^\s*// Filled cell by cell: \S}m;
  print "$file: fills its grid cell by cell without a column table or a line saying why\n";
  $bad = 1;
}
exit $bad;
