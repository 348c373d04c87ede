// Starting and stopping the site in a test's own process.
#include <openssl/x509v3.h>

#include "SiteFixture.h"
#include "practice/Certificate.h"

namespace practice_test {
namespace {

// The ledger belongs to the Site object, not to one run of its server, so an order booked before
// Stop is still there after the next Start.
TEST(Lifecycle, RestartsOnTheSamePortKeepingItsLedger) {
  practice::Site site;
  site.Start();
  // Read while the site runs, because Port() is 0 once it has stopped.
  const int port = site.Port();
  EXPECT_EQ(site.BaseUrl(), "https://127.0.0.1:" + std::to_string(port));
  {
    PracticeClient client(port);
    ASSERT_TRUE(client.Login());
    client.Post("/Order/buy/submit/", BuyForm());
  }
  site.Stop();
  EXPECT_EQ(site.Port(), 0);
  // A stopped site gives no answer at all, which shows as a result that converts to false.
  EXPECT_FALSE(PracticeClient(port).Get("/"));

  site.Start(port);
  EXPECT_EQ(site.Port(), port);
  EXPECT_EQ(PracticeClient(port).Get("/")->status, 200);
  // The one entry is the buy from before the stop. Its own answer was not checked above, so this
  // also proves that it was booked.
  EXPECT_EQ(site.Ledger().size(), 1u);
}

// The first site stays up to the end and so holds the port. A failed Start must leave the second
// site reporting port 0, the same as one that was stopped.
TEST(Lifecycle, PortTakenByAnotherSiteIsRefused) {
  practice::Site first;
  first.Start();
  practice::Site second;
  EXPECT_THROW(second.Start(first.Port()), std::runtime_error);
  EXPECT_EQ(second.Port(), 0);
}

TEST(Lifecycle, StartingTwiceIsRefused) {
  practice::Site site;
  site.Start();
  EXPECT_THROW(site.Start(), std::runtime_error);
}

// The state has to be a JSON object, and an array is turned away by the constructor, before any
// Start.
TEST(Lifecycle, MalformedStateIsRefusedAtConstruction) {
  EXPECT_THROW(practice::Site(nlohmann::json::array()), std::invalid_argument);
}

TEST(Certificate, IsSelfSignedForTheLoopbackAddressAndLocalhostAndValidNow) {
  const practice::TlsIdentity identity = practice::MakeSelfSignedIdentity();
  // Borrowed from identity, which keeps ownership and has to outlive these checks.
  X509* cert = identity.certificate.get();
  // The OpenSSL checks answer 1 for a match, 0 for a mismatch and a negative number for an error,
  // so comparing with 1 does not mistake an error for success.
  EXPECT_EQ(X509_check_ip_asc(cert, "127.0.0.1", 0), 1);
  EXPECT_EQ(X509_check_host(cert, "localhost", 0, 0, nullptr), 1);
  EXPECT_NE(X509_check_host(cert, "example.com", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_private_key(cert, identity.key.get()), 1);
  // The signature verifies with the certificate's own key, which is what makes it self-signed.
  EXPECT_EQ(X509_verify(cert, identity.key.get()), 1);
  // The comparison gives 0 on an error, so the strict signs here and below fail on an unreadable
  // date too.
  EXPECT_LT(X509_cmp_current_time(X509_get0_notBefore(cert)), 0);
  EXPECT_GT(X509_cmp_current_time(X509_get0_notAfter(cert)), 0);
}

// X509_cmp gives 0 for equal certificates. Two identities made back to back must already differ.
TEST(Certificate, IsNewForEverySite) {
  const practice::TlsIdentity first = practice::MakeSelfSignedIdentity();
  const practice::TlsIdentity second = practice::MakeSelfSignedIdentity();
  EXPECT_NE(X509_cmp(first.certificate.get(), second.certificate.get()), 0);
}

}  // namespace
}  // namespace practice_test
