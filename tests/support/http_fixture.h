#pragma once
// A test of code that talks HTTP: the HTTP client as the player's frame service, quiet (no
// request, proxy or default left from another test) at the start and the end, and a loopback
// server that stops before the player goes. Mixed into a fixture of the test's own:
//   class MyTest : public testing_support::HttpTest<SomeFixture> {};
// TlsServer serves https with a certificate the client trusts.

#include "platform/http/http_manager.h"
#include "support/engine_fixture.h"
#include "support/loopback_http_server.h"
#include "support/test_certificate.h"

namespace testing_support {

struct PlainServer {
  LoopbackHttpServer server;
};

struct TlsServer {
  TestCertificate certificate;
  LoopbackHttpServer server{certificate};
};

template <class Base = EngineTest, class Server = PlainServer>
class HttpTest : public Base, protected Server {
 protected:
  void SetUp() override {
    Base::SetUp();
    platform::http::HTTPManager::ResetForTests();
    platform::http::HTTPManager::RegisterFrameService(*this->player);
    if constexpr (requires { this->certificate; })
      platform::http::HTTPManager::SetExtraTrustedCaFile(this->certificate.CaFile().string());
  }
  void TearDown() override {
    platform::http::HTTPManager::ResetForTests();
    this->server.Stop();
    Base::TearDown();
  }
};

}  // namespace testing_support
