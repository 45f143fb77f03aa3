#pragma once

#include <memory>
#include <openssl/bio.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <string>

// Owning handles for the OpenSSL objects the identity code works with.
template <auto Free> struct OpenSslFree {
    template <class T> void operator()(T* object) const { Free(object); }
};

using EvpPkeyHandle = std::unique_ptr<EVP_PKEY, OpenSslFree<&EVP_PKEY_free>>;
using EvpPkeyContextHandle = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<&EVP_PKEY_CTX_free>>;
using X509Handle = std::unique_ptr<X509, OpenSslFree<&X509_free>>;
using EncoderContextHandle = std::unique_ptr<OSSL_ENCODER_CTX, OpenSslFree<&OSSL_ENCODER_CTX_free>>;

// The reasons OpenSSL queued for the last failure, joined by "; " (and the queue emptied).
std::string takeOpenSslErrors();
