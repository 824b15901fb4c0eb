# What the checks of scripts/checks read: the files they are given, each file's text, and its
# code with comments and string literals blanked.
package SourceText;
use strict;
use warnings;
use Exporter 'import';
our @EXPORT_OK = qw(read_text code_of line_of screen_sources);

# The whole text of AFILE; dies naming it when it cannot be read.
sub read_text {
  my ($file) = @_;
  open my $fh, '<', $file or die "$file: $!";
  local $/;
  my $text = <$fh>;
  close $fh;
  return $text;
}

# ATEXT with comments and string and character literals (raw ones too) blanked, lengths and
# line breaks kept: offsets and line numbers stay true, and neither a bracket nor a call
# inside them counts.
sub code_of {
  my ($text) = @_;
  $text =~ s{
      (//[^\n]*|/\*.*?\*/|(?:u8|[uUL])?R"([^()\\\s]{0,16})\(.*?\)\2"|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')
    }{ (my $b = $1) =~ s/[^\n]/ /g; $b }gsex;
  return $text;
}

# The line (from 1) of ATEXT that holds the offset AOFFSET.
sub line_of {
  my ($text, $offset) = @_;
  return 1 + (substr($text, 0, $offset) =~ tr/\n//);
}

# The screens' C++ files among AFILES (those under ui/), each as [file, code].
sub screen_sources {
  return map { [$_, code_of(read_text($_))] } grep { m{^ui/} && /\.(cpp|h)$/ } @_;
}

1;
