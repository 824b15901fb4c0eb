#!/usr/bin/perl
# Reports every file under ui/ (outside ui/controls) that fills a grid with SetCells( while
# neither it nor its header of the same name names a column table (ui/controls/columntable.h)
# and it carries no line "// Filled cell by cell: <why>". Exits 1 when any is found.
use strict;
use warnings;

sub slurp {
  my ($path) = @_;
  open my $fh, '<', $path or return '';
  local $/;
  my $text = <$fh>;
  close $fh;
  return $text;
}

my $bad = 0;
for my $file (@ARGV) {
  next unless $file =~ m{^ui/} && $file !~ m{^ui/controls/} && $file =~ /\.(cpp|h)$/;
  my $text = slurp($file);
  next unless $text =~ /\bSetCells\(/;
  (my $sibling = $file) =~ s/\.(cpp|h)$/$1 eq 'cpp' ? '.h' : '.cpp'/e;
  my $both = $text . slurp($sibling);
  next if $both =~ /\bT\w*ColumnTable\b|columntable\.h/;
  next if $text =~ m{^\s*// Filled cell by cell: \S}m;
  print "$file: fills its grid cell by cell without a column table or a line saying why\n";
  $bad = 1;
}
exit $bad;
