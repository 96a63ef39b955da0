// The authorities the engine's TLS clients trust: the shipped ICP-Brasil roots beside the system's
// store, and the configured bundle on top.
#include "support/SefazSim.h"

#include "engine/ssl/ServerTrust.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <set>

namespace pravex {
namespace {

using Store = std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)>;

Store NewStore() { return Store(X509_STORE_new(), X509_STORE_free); }

// The SHA-256 fingerprints of the certificates in `store`, as "AA:BB:...".
std::set<std::string> Fingerprints(X509_STORE* store) {
  std::set<std::string> out;
  STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
  for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
    X509* cert = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
    if (!cert) continue;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    X509_digest(cert, EVP_sha256(), md, &n);
    std::string hex;
    for (unsigned int b = 0; b < n; ++b) {
      static const char* digits = "0123456789ABCDEF";
      if (b) hex += ':';
      hex += {digits[md[b] >> 4], digits[md[b] & 15]};
    }
    out.insert(hex);
  }
  return out;
}

// The roots' fingerprints as the ITI publishes them (data/icp-brasil/README.md).
const std::set<std::string> kIcpBrasilRoots{
    "CA:A5:3F:C6:09:1C:69:51:88:7C:97:6E:37:8F:6E:F8:9A:A6:37:7C:55:D9:7B:64:75:42:2B:71:ED:7E:9B:17", // v5
    "6E:0B:FF:06:9A:26:99:4C:15:DE:2C:48:88:CC:54:AF:84:88:2E:54:95:B7:FB:F6:6B:E9:CC:FF:EC:74:89:F6", // v10
    "14:06:71:00:58:18:0F:A4:08:1A:AB:3F:24:6F:17:02:42:9C:55:2A:11:FA:31:43:B8:4C:88:CB:3A:B8:E5:E7", // v11
};

// Where curl takes the system's CAs from on Debian.
const char* const kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

TEST(ServerTrust, TheShippedRootsAreTheThreeIcpBrasilRootsOfTheReadme) {
  const Store store = NewStore();
  EXPECT_EQ(AddIcpBrasilRoots(store.get()), 3);
  EXPECT_EQ(Fingerprints(store.get()), kIcpBrasilRoots);
}

TEST(ServerTrust, RootsAndBundleAreAddedBesideTheSystemStore) {
  const Store system = NewStore();
  ASSERT_EQ(X509_STORE_load_file(system.get(), kSystemBundle), 1) << kSystemBundle;
  const std::set<std::string> systemCAs = Fingerprints(system.get());
  ASSERT_GT(systemCAs.size(), 50u);

  const Store bundleOnly = NewStore();
  ASSERT_EQ(X509_STORE_load_file(bundleOnly.get(), test::PkiFile("ca.pem").c_str()), 1);
  const std::set<std::string> bundle = Fingerprints(bundleOnly.get());

  // As curl hands the store over: the system's CAs already in it.
  const Store store = NewStore();
  ASSERT_EQ(X509_STORE_load_file(store.get(), kSystemBundle), 1);
  std::string error;
  ASSERT_TRUE(TrustServerAuthorities(store.get(), test::PkiFile("ca.pem"), error)) << error;
  std::set<std::string> expected = systemCAs;
  expected.insert(kIcpBrasilRoots.begin(), kIcpBrasilRoots.end());
  expected.insert(bundle.begin(), bundle.end());
  EXPECT_EQ(Fingerprints(store.get()), expected);

  // No bundle: the roots all the same.
  const Store noBundle = NewStore();
  EXPECT_TRUE(TrustServerAuthorities(noBundle.get(), "", error));
  EXPECT_EQ(Fingerprints(noBundle.get()), kIcpBrasilRoots);
}

TEST(ServerTrust, AnUnreadableBundleIsRefusedWithTheReason) {
  const Store store = NewStore();
  std::string error;
  EXPECT_FALSE(TrustServerAuthorities(store.get(), "/nao/existe.pem", error));
  EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace pravex
