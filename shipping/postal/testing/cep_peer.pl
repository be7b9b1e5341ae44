#!/usr/bin/perl
# A postal-code SOAP service for tests, on SOAP::Lite: answers ConsultaCep
# and ConsultaEndereco of urn:U_Kelvor-IKelvorCep from a table of addresses.
#
#   cep_peer.pl CERT KEY TABLE LOG
#
# Listens over TLS on 127.0.0.1 with an ephemeral port, which it prints on
# the first line of its output. TABLE holds one address a line, fields
# separated by "|": cep, cod_munic, endereco, uf, nome_munic, bairro (UTF-8).
# Every request is appended to LOG (its SOAPAction line and its body) before
# it is answered.
use strict;
use warnings;
use IO::Socket::SSL;
use HTTP::Request;
use SOAP::Lite;
use SOAP::Transport::HTTP;
use FindBin;
use lib "$FindBin::Bin/../../../platform/net/testing";
use SoapPeerHttp qw(read_request);

my ($cert, $key, $table, $log) = @ARGV;
die "usage: cep_peer.pl CERT KEY TABLE LOG\n" unless defined $log;

our @ROWS;
open(my $t, '<:encoding(UTF-8)', $table) or die "cannot read $table: $!\n";
while (my $line = <$t>) {
  chomp $line;
  next unless length $line;
  my @f = split /\|/, $line, -1;
  push @ROWS, {cep => $f[0], cod_munic => $f[1], endereco => $f[2], uf => $f[3], nome_munic => $f[4], bairro => $f[5]};
}
close $t;

package IKelvorCep;

sub cep_struct {
  my $r = shift;
  return SOAP::Data->name('item' => \SOAP::Data->value(
    map { SOAP::Data->name($_ => $r->{$_})->type('string') } qw(cod_munic cep endereco uf nome_munic bairro)));
}

sub answer { return SOAP::Data->name('return' => [map { cep_struct($_) } @_]) }

sub ConsultaCep {
  my ($class, $hash, $cep, $info) = @_;
  return answer(grep { $_->{cep} eq $cep } @main::ROWS);
}

sub ConsultaEndereco {
  my ($class, $hash, $endereco, $bairro, $municipio, $uf, $limit, $info) = @_;
  for ($endereco, $bairro, $municipio, $uf) { $_ //= '' }
  my @found = grep {
    (!length($endereco) || index(uc $_->{endereco}, $endereco) >= 0) &&
    (!length($bairro) || index(uc $_->{bairro}, $bairro) >= 0) &&
    (!length($municipio) || index(uc $_->{nome_munic}, $municipio) >= 0) &&
    (!length($uf) || uc $_->{uf} eq $uf)
  } @main::ROWS;
  splice(@found, $limit) if @found > $limit;
  return answer(@found);
}

package main;

my $server = IO::Socket::SSL->new(
  LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 8, ReuseAddr => 1,
  SSL_server => 1, SSL_cert_file => $cert, SSL_key_file => $key,
) or die "cannot listen: $SSL_ERROR\n";
$| = 1;
print $server->sockport, "\n";

my $soap = SOAP::Transport::HTTP::Server->new->dispatch_with({'urn:U_Kelvor-IKelvorCep' => 'IKelvorCep'});

while (1) {
  my $c = $server->accept or next;  # a client that refused our certificate
  my ($head, $body) = read_request($c);
  my ($request_line, @lines) = split /\r\n/, $head;
  my ($method, $path) = split / /, $request_line;
  my $request = HTTP::Request->new($method => $path);
  for (@lines) {
    $request->header($1 => $2) if /^([^:]+):\s*(.*)$/;
  }
  $request->content($body);
  open(my $l, '>>:raw', $log) or die "cannot write $log: $!\n";
  print $l 'SOAPAction: ', ($request->header('SOAPAction') // ''), "\n", $body, "\n";
  close $l;

  $soap->request($request);
  $soap->handle;
  my $response = $soap->response;
  my $out = $response->content;  # bytes
  my $reply = 'HTTP/1.1 ' . $response->code . ' ' . ($response->message // '') . "\r\n" .
    'Content-Type: ' . ($response->header('Content-Type') // 'text/xml') . "\r\n" .
    'Content-Length: ' . length($out) . "\r\nConnection: close\r\n\r\n" . $out;
  # A header string may carry the character flag; the socket must get bytes.
  utf8::downgrade($reply);
  print $c $reply;
  $c->close;
}
