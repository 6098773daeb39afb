#!/usr/bin/perl
# Prints a dBASE table as an independent reader (Perl XBase) sees it, for the tests to compare.
#
# Usage: dump_dbf.pl TABLE.DBF
#
# One line per field, "F name type length decimals", then one line per record, "R" followed by
# every value in hex ("-" for an empty one): character fields without trailing blanks, dates as
# CCYYMMDD, memo fields as their text. Records marked deleted are printed with "D" instead of "R".
use strict;
use warnings;
use XBase;

my $table = XBase->new(name => $ARGV[0]) or die XBase->errstr;
my @names = $table->field_names;
my @types = $table->field_types;
my @lengths = $table->field_lengths;
my @decimals = $table->field_decimals;
for my $i (0 .. $#names) {
    print join(" ", "F", $names[$i], $types[$i], $lengths[$i], $decimals[$i] // 0), "\n";
}
for my $n (0 .. $table->last_record) {
    my ($deleted, @values) = $table->get_record($n);
    my @hex = map {
        my $v = $_ // "";
        $v =~ s/ +$//;
        length($v) ? unpack("H*", $v) : "-"
    } @values;
    print join(" ", $deleted ? "D" : "R", @hex), "\n";
}
