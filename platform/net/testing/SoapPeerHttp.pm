# What the tests' SOAP peers (soap_peer.h) share: reading one HTTP request
# off an accepted socket, plain or TLS.
package SoapPeerHttp;
use strict;
use warnings;
use Exporter 'import';
our @EXPORT_OK = qw(read_request);

# The request's head and its body, read as far as its Content-Length says.
sub read_request {
  my ($c) = @_;
  my $data = '';
  while (index($data, "\r\n\r\n") < 0) {
    my $n = sysread($c, my $buf, 16384);
    last unless $n;
    $data .= $buf;
  }
  my ($head, $body) = split /\r\n\r\n/, $data, 2;
  $head //= '';
  $body //= '';
  my ($length) = $head =~ /^Content-Length:\s*(\d+)/mi;
  $length //= 0;
  while (length($body) < $length) {
    my $n = sysread($c, my $buf, 16384);
    last unless $n;
    $body .= $buf;
  }
  return ($head, $body);
}

1;
