#!/usr/bin/perl
# help-for-man.pl: a program's --help text on standard input, laid out as help2man reads it,
# on standard output. The words stay the same; only their places change, so that the page has
# proper sections: the labelled paragraphs ("Reads:", "Writes:", "Exit status:"), wherever
# they stand, become the FILES and EXIT STATUS sections; the notes after the options join the
# description; "Positionals:" is headed "Arguments:". (help2man would take the notes and the
# labelled paragraphs after the options for more options.)
use strict;
use warnings;

my @lines = <STDIN>;
chomp @lines;

# The description ends at the usage line; the option lists follow it; the footer starts at
# the first blank line after the last list.
my $usage = 0;
$usage++ while $usage < @lines && $lines[$usage] !~ /^Usage:/;
my $last_list = $usage;
for my $i ($usage .. $#lines) { $last_list = $i if $lines[$i] =~ /^(Options|Positionals):\s*$/; }
my $footer = $last_list;
$footer++ while $footer < @lines && $lines[$footer] =~ /\S/;

my (@files, @exit);

# Takes the labelled paragraphs out of @_ (each runs on to a blank line or the next label)
# and returns the other lines.
sub without_labels {
  my (@kept, $into);
  for my $line (@_) {
    if ($line =~ /^((?:Reads|Writes)(?: and writes)?):\s*(.*)$/) {
      push @files, [$1, $2];
      $into = sub { $files[-1][1] .= " $_[0]" };
    } elsif ($line =~ /^Exit status:\s*(.*)$/) {
      push @exit, $1;
      $into = sub { push @exit, $_[0] };
    } elsif ($into && $line =~ /\S/) {
      (my $text = $line) =~ s/^\s+//;
      $into->($text);
    } else {
      undef $into;
      push @kept, $line;
    }
  }
  return @kept;
}

my @description = without_labels(@lines[0 .. $usage - 1]);
my @lists = @lines[$usage .. $footer - 1];
my @notes = without_labels(@lines[$footer .. $#lines]);

# The description, then the notes, before the usage line.
my $text = join("\n", @description, "", @notes);
$text =~ s/^[ \t]+$//mg;
$text =~ s/^\n+|\n+$//g;
$text =~ s/\n{3,}/\n\n/g;
my @out = ($text, "");
push @out, map { /^Positionals:\s*$/ ? "Arguments:" : $_ } @lists;
if (@files) {
  push @out, "", "Files:";
  push @out, sprintf("  %-8s  %s", $_->[0], $_->[1]) for @files;
}
push @out, "", "*Exit status*", @exit if @exit;
print join("\n", @out), "\n";
