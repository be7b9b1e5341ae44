/*
 * Builds short-lived X.509 certificates in memory and hands them out as PEM text. NewCertificate
 * does the work for a CA, for a server signed by it and for a self-signed server; the kind and the
 * issuer arguments choose among them. A TestCa makes its key and certificate once, in its
 * constructor, and signs a fresh server key with them on each issue. An OpenSSL failure surfaces
 * as std::runtime_error, and the unique_ptr owners release whatever had been made by then.
 */
#include "platform/net/testing/test_ca.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <utility>

namespace net::testing {
namespace {

struct PkeyFree { void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); } };
struct X509Free { void operator()(X509* p) const { X509_free(p); } };
struct BioFree { void operator()(BIO* p) const { BIO_free(p); } };
struct BnFree { void operator()(BIGNUM* p) const { BN_free(p); } };
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// Reports the oldest error in OpenSSL's per-thread queue, then empties the queue so that a later
// failure does not show a leftover reason.
[[noreturn]] void Fail(const char* what) {
  char text[256];
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  ERR_clear_error();
  throw std::runtime_error(std::string("test certificate: ") + what + ": " + text);
}

// OpenSSL calls signal failure with 0 or, in some cases, a negative number, so both count.
void Check(int ok, const char* what) {
  if (ok <= 0) Fail(what);
}

Pkey NewKey() {
  Pkey key(EVP_EC_gen("P-256"));
  if (!key) Fail("EC key");
  return key;
}

void AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  if (ext == nullptr) Fail("extension");
  // X509_add_ext stores a copy, so `ext` is still owned here. It is freed before Check, which may
  // throw.
  const int ok = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  Check(ok, "add extension");
}

enum class Kind { Ca, Server };

// Signed by `issuer`/`issuer_key`, or by itself when they are null.
Cert NewCertificate(EVP_PKEY* key, const char* common_name, Kind kind, X509* issuer, EVP_PKEY* issuer_key) {
  Cert cert(X509_new());
  if (!cert) Fail("X509_new");
  X509* x = cert.get();
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  Check(X509_set_version(x, 2), "version");

  Bn serial(BN_new());
  if (!serial) Fail("BN_new");
  // At most 63 random bits keep the serial positive within eight bytes and make a repeat between
  // certificates unlikely.
  Check(BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY), "serial");
  if (BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)) == nullptr) Fail("serial");

  if (X509_gmtime_adj(X509_getm_notBefore(x), -3600) == nullptr) Fail("not before");
  if (X509_gmtime_adj(X509_getm_notAfter(x), 2 * 86400) == nullptr) Fail("not after");
  Check(X509_set_pubkey(x, key), "public key");

  X509_NAME* name = X509_get_subject_name(x);
  Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Morvo tests"), -1, -1, 0), "O");
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0), "CN");
  // `name` points into the certificate itself, so both entries must be in place before a
  // self-signed certificate copies them as its issuer.
  Check(X509_set_issuer_name(x, issuer != nullptr ? X509_get_subject_name(issuer) : name), "issuer");

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : x, x, nullptr, nullptr, 0);
  // "hash" is computed from the subject's public key, which must therefore be set already.
  AddExtension(x, &ctx, NID_subject_key_identifier, "hash");
  if (kind == Kind::Ca) {
    AddExtension(x, &ctx, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(x, &ctx, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(x, &ctx, NID_key_usage, "critical,digitalSignature");
    AddExtension(x, &ctx, NID_ext_key_usage, "serverAuth");
    AddExtension(x, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Copies the issuer's subject key identifier, so the CA certificate must carry one.
    if (issuer != nullptr) AddExtension(x, &ctx, NID_authority_key_identifier, "keyid:always");
  }
  // The signature covers all the fields above; a change made after this step would invalidate it.
  if (X509_sign(x, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) <= 0) Fail("sign");
  return cert;
}

std::string Drain(BIO* bio) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  // `data` belongs to the BIO and has no terminating zero, so the text is copied by length while
  // the BIO still lives.
  return std::string(data, static_cast<size_t>(n));
}

std::string CertificateText(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio) Fail("BIO");
  Check(PEM_write_bio_X509(bio.get(), cert), "write certificate");
  return Drain(bio.get());
}

std::string KeyText(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio) Fail("BIO");
  // With no cipher given, the key is written unencrypted and loads without a password.
  Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr), "write key");
  return Drain(bio.get());
}

}  // namespace

struct TestCa::Impl {
  Pkey key;
  Cert cert;
  std::string pem;
};

TestCa::TestCa() : impl_(std::make_unique<Impl>()) {
  impl_->key = NewKey();
  impl_->cert = NewCertificate(impl_->key.get(), "Morvo Test CA", Kind::Ca, nullptr, nullptr);
  impl_->pem = CertificateText(impl_->cert.get());
}

// Defaulted here because unique_ptr needs the complete Impl to destroy it.
TestCa::~TestCa() = default;

const std::string& TestCa::CertificatePem() const { return impl_->pem; }

KeyAndCertificate TestCa::IssueServerCertificate() const {
  Pkey key = NewKey();
  Cert cert = NewCertificate(key.get(), "127.0.0.1", Kind::Server, impl_->cert.get(), impl_->key.get());
  return {KeyText(key.get()), CertificateText(cert.get())};
}

KeyAndCertificate SelfSignedServerCertificate() {
  Pkey key = NewKey();
  Cert cert = NewCertificate(key.get(), "127.0.0.1", Kind::Server, nullptr, nullptr);
  return {KeyText(key.get()), CertificateText(cert.get())};
}

}  // namespace net::testing
