#pragma once
// Which authorities vouch for the servers the engine calls: the system's store, the ICP-Brasil roots
// shipped with the program (data/icp-brasil; the tax authorities' servers chain to them and Debian's
// store lacks them) and the bundle of the [WebService] CABundle setting.
#include <openssl/types.h>

#include <string>

namespace pravex {

// The shipped ICP-Brasil roots, PEM, one after another (built into the program from data/icp-brasil).
const std::string& IcpBrasilRootsPem();

// Adds the shipped roots to `store`; returns how many it added.
int AddIcpBrasilRoots(X509_STORE* store);

// Adds the shipped roots and then the certificates of `caBundle` (when named) to `store`, which keeps
// what it held (the system's store a TLS library loaded). False, with the reason in `error`, when the
// bundle cannot be read.
bool TrustServerAuthorities(X509_STORE* store, const std::string& caBundle, std::string& error);

} // namespace pravex
