#!/usr/bin/perl
# The freight platform's load service for tests, on SOAP::Lite: reads each
# request with SOAP::Lite's deserializer, logs what it read and answers from
# a table through SOAP::Lite's serializer.
#
#   freight_peer.pl SERVICE_NS TABLE LOG [ANSWERS_DIR]
#
# Listens over plain HTTP on 127.0.0.1 with an ephemeral port, which it
# prints on the first line of its output.
#
# LOG gets, per request, its SOAPAction line, then one line per element of
# the body in document order, as the deserializer read it: two spaces per
# level, the local name, the namespace in braces, "nil" when xsi:nil is
# true, and the text in quotes for an element without children.
#
# TABLE (UTF-8) holds the answers. A line "answer OPERATION" or
# "fault OPERATION<TAB>CODE<TAB>TEXT" starts one; the lines after an answer
# are the elements inside OPERATION + "Response" (in SERVICE_NS), two spaces
# of indent per level: NAME<TAB>NAMESPACE, then <TAB>= TEXT for a value, or
# <TAB>nil; a line with neither and no lines below it is an empty element.
# An operation with several answers gets them in turn, the last one again
# once they are used. ANSWERS_DIR, when given, keeps each answer
# sent as NN-OPERATION.xml.
use strict;
use warnings;
use Encode ();
use IO::Socket::INET;
use SOAP::Lite;
use FindBin;
use lib "$FindBin::Bin/../../../platform/net/testing";
use SoapPeerHttp qw(read_request);

my ($service, $table, $log, $answers_dir) = @ARGV;
die "usage: freight_peer.pl SERVICE_NS TABLE LOG [ANSWERS_DIR]\n" unless defined $log;

# operation -> list of answers; an answer: {fault => [code, text]} or {nodes => [tree]}
my %answers;
{
  open(my $t, '<:encoding(UTF-8)', $table) or die "cannot read $table: $!\n";
  my ($current, @stack);
  while (my $line = <$t>) {
    chomp $line;
    next unless length $line;
    if ($line =~ /^answer (\w+)$/) {
      $current = {nodes => []};
      push @{$answers{$1}}, $current;
      @stack = ($current->{nodes});
    } elsif ($line =~ /^fault (\w+)\t([^\t]*)\t(.*)$/) {
      push @{$answers{$1}}, {fault => [$2, $3]};
      $current = undef;
    } elsif (defined $current && $line =~ /^((?:  )*)(\S[^\t]*)\t([^\t]*)(?:\t(.*))?$/) {
      my ($level, $name, $ns, $rest) = (length($1) / 2, $2, $3, $4);
      die "$table: line $.: indented too deep\n" if $level >= @stack;
      $#stack = $level;
      my $node = {name => $name, ns => $ns, children => []};
      if (defined $rest) {
        if ($rest eq 'nil') { $node->{nil} = 1 }
        elsif ($rest =~ /^= ?(.*)$/s) { $node->{text} = $1 }
        else { die "$table: line $.: '$rest' is neither a value nor nil\n" }
      }
      push @{$stack[$level]}, $node;
      push @stack, $node->{children};
    } else {
      die "$table: line $.: not an answer line\n";
    }
  }
}

sub data_of {
  my ($node) = @_;
  my $d = SOAP::Data->name($node->{name})->attr({xmlns => $node->{ns}});
  return $d->value(undef) if $node->{nil};
  # Without automatic types the serializer writes a text as it stands: its
  # own escaping first.
  return $d->value(SOAP::Utils::encode_data($node->{text})) if defined $node->{text};
  # No children: an empty element (an empty list of values would drop its parents).
  return $d->value('') unless @{$node->{children}};
  return $d->value(\SOAP::Data->value(map { data_of($_) } @{$node->{children}}));
}

# What the deserializer read, one line per element below the body.
sub read_lines {
  my ($data, $depth, $out) = @_;
  my $value = $data->value;
  my $attr = $data->attr || {};
  my $nil = grep { /\}nil$/ && ($attr->{$_} eq 'true' || $attr->{$_} eq '1') } keys %$attr;
  my $line = ('  ' x $depth) . $data->name . ' {' . ($data->uri // '') . '}';
  $line .= ' nil' if $nil;
  if (ref $value eq 'REF') {
    push @$out, $line;
    read_lines($_, $depth + 1, $out) for $$value->value;
  } else {
    $line .= ' "' . $value . '"' if defined $value;
    push @$out, $line;
  }
}

my $server = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 8, ReuseAddr => 1, Proto => 'tcp')
  or die "cannot listen: $!\n";
$| = 1;
print $server->sockport, "\n";

my $served = 0;
while (1) {
  my $c = $server->accept or next;
  my ($head, $body) = read_request($c);
  my ($action) = $head =~ /^SOAPAction:[ \t]*(.*?)\r?$/mi;

  my @lines = ('SOAPAction: ' . ($action // '(none)'));
  my ($operation, $reply, $status);
  my $som = eval { SOAP::Deserializer->deserialize($body) };
  if (!$som) {
    push @lines, 'unreadable: ' . ($@ =~ s/\s+$//r);
  } else {
    my $top = $som->dataof('/Envelope/Body/[1]');
    $operation = $top ? $top->name : undef;
    read_lines($_, 0, \@lines) for $som->dataof('/Envelope/Body/*');
  }
  open(my $l, '>>:encoding(UTF-8)', $log) or die "cannot write $log: $!\n";
  print $l "$_\n" for @lines;
  close $l;

  my $serializer = SOAP::Serializer->new;
  $serializer->autotype(0);
  $serializer->readable(0);
  my $list = defined $operation ? $answers{$operation} : undef;
  if (!$list || !@$list) {
    $status = 500;
    $reply = $serializer->envelope(fault => 'soap:Client', 'no answer for ' . ($operation // 'an unreadable request'));
  } else {
    my $answer = @$list > 1 ? shift @$list : $list->[0];
    if ($answer->{fault}) {
      $status = 500;
      $reply = $serializer->envelope(fault => @{$answer->{fault}});
    } else {
      $status = 200;
      my $response = SOAP::Data->name($operation . 'Response')->attr({xmlns => $service})
        ->value(\SOAP::Data->value(map { data_of($_) } @{$answer->{nodes}}));
      $reply = $serializer->envelope(freeform => $response);
    }
  }
  $reply = Encode::encode('UTF-8', $reply) if utf8::is_utf8($reply);
  if (defined $answers_dir) {
    open(my $a, '>:raw', sprintf('%s/%02d-%s.xml', $answers_dir, ++$served, $operation // 'unreadable')) or die "$!\n";
    print $a $reply;
    close $a;
  }
  print $c "HTTP/1.1 $status " . ($status == 200 ? 'OK' : 'Internal Server Error') . "\r\n" .
    "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " . length($reply) . "\r\nConnection: close\r\n\r\n" . $reply;
  $c->close;
}
