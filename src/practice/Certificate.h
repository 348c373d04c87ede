#pragma once
// The site's TLS identity: a key and a self-signed certificate for
// 127.0.0.1 and localhost, made in memory, never written anywhere.
#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace practice {

struct TlsIdentity {
  struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
  };
  std::unique_ptr<EVP_PKEY, KeyFree> key;
  std::unique_ptr<X509, CertFree> certificate;
};

// Throws std::runtime_error when OpenSSL fails.
TlsIdentity MakeSelfSignedIdentity();

}  // namespace practice
