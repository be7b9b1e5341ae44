// Certificates for loopback TLS tests, made with OpenSSL when the test runs:
// nothing secret is kept in the tree and nothing expires between runs.
// Keys are EC P-256, signatures SHA-256, valid from an hour ago for two days.
#pragma once

#include <memory>
#include <string>

namespace net::testing {

struct KeyAndCertificate {
  std::string key_pem;          // PKCS#8 private key
  std::string certificate_pem;  // X.509 certificate
};

// A CA of its own ("Morvo Test CA"), new for every object.
class TestCa {
 public:
  TestCa();
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  const std::string& CertificatePem() const;

  // A server certificate signed by this CA, naming 127.0.0.1 and localhost.
  KeyAndCertificate IssueServerCertificate() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A self-signed server certificate for 127.0.0.1 and localhost: right names,
// but no CA vouches for it.
KeyAndCertificate SelfSignedServerCertificate();

}  // namespace net::testing
