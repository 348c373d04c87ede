/*
 * Makes a P-256 key and an X.509 certificate signed with that same key, held only in the returned
 * TlsIdentity. MakeSelfSignedIdentity fills the certificate field by field, adds the extensions
 * through AddExtension and signs last. Check turns a failed step into an exception, and the owning
 * pointers in the identity then free the key and certificate.
 */
#include "practice/Certificate.h"

#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace practice {

namespace {

void Check(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("cannot make the TLS certificate: ") + step);
}

// The extension is built from OpenSSL's configuration syntax, as in "critical,CA:FALSE". The
// certificate is both issuer and subject in the context because it signs itself.
void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr, "extension");
  // X509_add_ext stores a copy at the end (-1), so ours is freed before the result is checked and
  // a failure leaks nothing.
  const int added = X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
  Check(added == 1, "extension");
}

}  // namespace

TlsIdentity MakeSelfSignedIdentity() {
  TlsIdentity identity;
  identity.key.reset(EVP_EC_gen("P-256"));
  Check(identity.key != nullptr, "key");

  identity.certificate.reset(X509_new());
  X509* cert = identity.certificate.get();
  Check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means version 3, which extensions require.
  Check(X509_set_version(cert, 2) == 1, "version");

  unsigned char serial_bytes[16];
  Check(RAND_bytes(serial_bytes, sizeof serial_bytes) == 1, "serial");
  serial_bytes[0] &= 0x7f;  // a positive serial number
  BIGNUM* serial = BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr);
  Check(serial != nullptr && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert)) != nullptr,
        "serial");
  BN_free(serial);

  // Valid from a day back, so that a machine clock slightly behind still accepts it.
  Check(X509_gmtime_adj(X509_getm_notBefore(cert), -24L * 60 * 60) != nullptr, "validity");
  // Both times count from now, so the whole span is 366 days.
  Check(X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 60 * 60) != nullptr, "validity");

  // This name belongs to the certificate: entries added to it change the certificate directly, and
  // it must not be freed here.
  X509_NAME* name = X509_get_subject_name(cert);
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                                   0) == 1,
        "name");
  Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Tavelune practice site"),
                                   -1, -1, 0) == 1,
        "name");
  // Issuer and subject must be equal in a self-signed certificate, so this follows the last name
  // entry.
  Check(X509_set_issuer_name(cert, name) == 1, "issuer");
  Check(X509_set_pubkey(cert, identity.key.get()) == 1, "public key");

  // Browsers match the host against this list and not the CN; an address needs the IP: prefix to
  // match.
  AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(cert, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert, NID_ext_key_usage, "serverAuth");

  // The signature covers all fields above, so later changes would invalidate it. X509_sign returns
  // the signature's size, hence the test for > 0.
  Check(X509_sign(cert, identity.key.get(), EVP_sha256()) > 0, "signature");
  return identity;
}

}  // namespace practice
