// Both sides of the envelope: the client's writer and reply reader against the server's codec.
#include "net/CEnvelopeCodec.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "core/crypto/Base64.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/EngineFixture.h"
#include "net/CRsaKeyPair.h"
#include "net/CWebBase.h"
#include "net/RsaHelper.h"
#include "net/WebTestSupport.h"

namespace {

using nettest::JsonReply;
using nettest::ScriptedTransport;

// Generating a 2048-bit pair is slow, so the tests share one, made on first use.
const std::shared_ptr<CRsaKeyPair>& ServerKeys() {
  static const std::shared_ptr<CRsaKeyPair> keys = CRsaKeyPair::Generate(2048);
  return keys;
}

// Adds nothing, so the tests exercise CWebBase's own behaviour as a component.
class Client : public CWebBase {};

// Reads four bytes, lowest first: BC 02 00 00 is 188 + 2 * 256 = 700. The top byte is widened to
// unsigned before the shift, so it cannot overflow a signed int.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24));
}

// Joins a real client to the server's codec in memory: each request the client sends goes through
// the scripted transport into Serve, and the answer comes back as the reply. Tests steer it by
// changing pub_ or by holding replies.
class EnvelopeBothSides : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The path must be set before the preferences are reloaded, so that they are read from the
    // test's own directory; the caches above them are then cleared too.
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
    CPlayerPrefs::ResetCachesForTests();
    client_ = engine::GameObject::Create("client")->AddComponent<Client>();
    client_->SetDomain("https://127.0.0.1:1/");
    transport_ = std::make_shared<ScriptedTransport>([this](const IWebTransport::Request& r) { return Serve(r); });
    client_->SetTransport(transport_);
  }

  // The game server's side: the key, and an echo of the form enciphered under the request's key.
  IWebTransport::Response Serve(const IWebTransport::Request& request) {
    // The key fetch is told apart by its address, and pub_ is read at each request, so a test can
    // change the key between fetches. Everything else is decoded as an envelope.
    if (request.url.find("User/API_GetKey") != std::string::npos)
      return JsonReply(nlohmann::json{{"pub", pub_}}.dump());
    try {
      CEnvelopeCodec::Request decoded = codec_.Decode(request.body);
      nlohmann::json reply = {{"err", ""}, {"mess", {{"echo", decoded.form["n"]}}}};
      return JsonReply(CEnvelopeCodec::EncryptedReplyJson(reply.dump(), decoded.key, decoded.iv));
    } catch (const CEnvelopeCodec::DecodeError& e) {
      // Sent as a plain error reply, so a bad envelope shows up in the client's respond and not as
      // an exception out of the transport.
      return JsonReply(nlohmann::json{{"err", "BadEnvelope"}}.dump());
    }
  }

  // Steps frames until the routine ends; the bound turns a routine that hangs into a failed
  // assertion. That assertion leaves only this helper, so the test itself goes on.
  void RunToEnd(engine::IEnumerator routine, int maxFrames = 100) {
    auto task = client_->StartCoroutine(std::move(routine));
    for (int i = 0; i < maxFrames && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
  }

  // The engine is torn down first, while the directory and transport still exist; then the path
  // and preferences are put back so the next test does not see this one's.
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Application::ResetForTests();
    engine::PlayerPrefs::Reload();
  }

  engine::TempDir dir_;
  Client* client_ = nullptr;
  std::shared_ptr<ScriptedTransport> transport_;
  // The same pair feeds pub_ and codec_, which is why the server can unwrap what the client wraps.
  std::string pub_ = ServerKeys()->PublicKeyBase64();
  CEnvelopeCodec codec_{ServerKeys()};
};

// The wrap of a request's key: each is under the key the client set up last, whatever it wrapped
// under before, and every unwrap (after a failed one too, and from many threads at once) reads it.
TEST(RsaWrapping, EachWrapIsUnderTheLastKeySetUpAndUnwrapsEveryTime) {
  const std::shared_ptr<CRsaKeyPair> a = ServerKeys(), b = CRsaKeyPair::Generate(2048);
  const std::vector<uint8_t> secret = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // A wrong key can show itself by a KeyError or by bytes that differ from the secret, and both
  // count as not unwrapped.
  auto unwrapsUnder = [&](const CRsaKeyPair& keys, const std::string& wrapped) {
    const std::vector<uint8_t> cipher = base64::Decode(wrapped);
    try {
      return keys.Decrypt(cipher.data(), cipher.size()) == secret;
    } catch (const CRsaKeyPair::KeyError&) {
      return false;
    }
  };
  // 256 bytes is the block length of a 2048-bit key, so the decryption fails on the content and
  // not on the length.
  const std::vector<uint8_t> noBlock(256, 7);
  RsaHelper rsa;
  // Going back to the first key after the second shows that each Init replaces the key in both
  // directions.
  for (const CRsaKeyPair* keys : {a.get(), b.get(), a.get()}) {
    rsa.Init(keys->PublicKeyBase64());
    const CRsaKeyPair& other = keys == a.get() ? *b : *a;
    // Each round ends with a failed unwrap, so the next round shows that a failure leaves nothing
    // behind that spoils a good one.
    for (int i = 0; i < 3; ++i) {
      const std::string wrapped = rsa.RsaEncrypt(secret.data(), secret.size());
      EXPECT_TRUE(unwrapsUnder(*keys, wrapped));
      EXPECT_FALSE(unwrapsUnder(other, wrapped));
      EXPECT_THROW(keys->Decrypt(noBlock.data(), noBlock.size()), CRsaKeyPair::KeyError);
    }
  }
  // After Reset there is no key to wrap under, and encrypting throws rather than using the last
  // one.
  rsa.Reset();
  EXPECT_THROW(rsa.RsaEncrypt(secret.data(), secret.size()), RsaHelper::KeyError);

  // The key is set up before the threads start; from then on they only wrap and unwrap with the
  // shared objects, 8 * 10 = 80 times in all.
  rsa.Init(b->PublicKeyBase64());
  std::atomic<int> unread{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i)
        if (!unwrapsUnder(*b, rsa.RsaEncrypt(secret.data(), secret.size()))) ++unread;
    });
  // Joined before the count is read, and before the locals the threads hold by reference go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(unread.load(), 0);
}

TEST_F(EnvelopeBothSides, TheServerReadsTheClientsExactEnvelope) {
  // The public key has to be fetched first, because GetPostData wraps under it.
  RunToEnd(client_->CheckKey());
  ASSERT_EQ(client_->PUBLIC_KEY, pub_);
  CWebBase::WebRespond respond;
  CWebEnvelope::Form form{{"authStr", "abc"}, {"serverId", "7"}, {"count", "12"}};
  std::vector<uint8_t> envelope = client_->GetPostData(&respond, form);

  // A 2048-bit key wraps each of key and IV into 344 Base64 characters: H = 700.
  EXPECT_EQ(IntAt(envelope, 0), 700);
  // The 700 is made up of the version (4), then a length and text for the key (4 + 344) and for
  // the IV (4 + 344). The size itself is not counted, so the version starts at 4 and the first
  // length at 8.
  EXPECT_EQ(IntAt(envelope, 4), 1);
  EXPECT_EQ(IntAt(envelope, 8), 344);
  // The second length follows the first text, which starts at 12, so it stands at 356.
  EXPECT_EQ(IntAt(envelope, 12 + 344), 344);
  // The body's size stands at 704 and the body starts at 708, which gives the 8 + 700 + bodySize
  // below.
  int32_t bodySize = IntAt(envelope, 4 + 700);
  EXPECT_EQ(envelope.size(), 8u + 700u + static_cast<size_t>(bodySize));
  EXPECT_EQ(bodySize % 16, 0);

  CEnvelopeCodec::Request decoded = codec_.Decode(envelope);
  EXPECT_EQ(decoded.form, form);
  // The exact text is compared because the form alone would not show the order: "count" was given
  // last but is written before "serverId".
  EXPECT_EQ(decoded.json, "{\"authStr\":\"abc\",\"count\":\"12\",\"serverId\":\"7\"}");
  // The client files each request's key and IV under the address of its respond, to decipher the
  // reply later; it keeps them as Base64, hence the encoding below.
  ASSERT_EQ(client_->reqKeyDict().count(&respond), 1u);
  EXPECT_EQ(client_->reqKeyDict().at(&respond).key, base64::Encode(decoded.key.data(), decoded.key.size()));
  EXPECT_EQ(client_->reqKeyDict().at(&respond).iv, base64::Encode(decoded.iv.data(), decoded.iv.size()));

  // An empty form is the encryption of "{}"; each envelope has its own key and IV.
  CWebBase::WebRespond second;
  // A second respond gives this envelope an entry of its own, so the first one's key is not
  // replaced.
  CEnvelopeCodec::Request empty = codec_.Decode(client_->GetPostData(&second, {}));
  EXPECT_EQ(empty.json, "{}");
  EXPECT_NE(empty.key, decoded.key);
  EXPECT_NE(empty.iv, decoded.iv);
}

TEST_F(EnvelopeBothSides, TwoPostsInFlightEachReadTheirOwnReply) {
  // Held replies keep both posts open at once, which is the case under test.
  transport_->holdReplies = true;
  auto a = std::make_shared<CWebBase::WebRespond>();
  auto b = std::make_shared<CWebBase::WebRespond>();
  // Lets the second post go out while the first still waits for its reply.
  a->IgnoreQueue = b->IgnoreQueue = true;
  auto ta = client_->StartCoroutine(client_->WebRequestPost(a, "User/API_a", {{"n", "first"}}));
  Step();
  ASSERT_TRUE(transport_->ReleaseOne());  // the key fetch
  // The client needs some frames to take in the key and send its post; the second post starts only
  // afterwards, when the key is already there.
  for (int i = 0; i < 5 && transport_->HeldCount() < 1; ++i) Step();
  auto tb = client_->StartCoroutine(client_->WebRequestPost(b, "User/API_b", {{"n", "second"}}));
  for (int i = 0; i < 5 && transport_->HeldCount() < 2; ++i) Step();
  ASSERT_EQ(transport_->HeldCount(), 2u);
  EXPECT_EQ(client_->reqKeyDict().size(), 2u);
  // The newest is released first, so the replies arrive in reverse order. A client that kept only
  // the last key, or matched replies by order of sending, would fail to read them.
  transport_->ReleaseLast();
  transport_->ReleaseLast();
  StepFrames(3);
  ASSERT_TRUE(ta.IsDone() && tb.IsDone());
  EXPECT_FALSE(a->isError()) << a->ToString();
  EXPECT_FALSE(b->isError()) << b->ToString();
  EXPECT_EQ(a->text, "{\"err\":\"\",\"mess\":{\"echo\":\"first\"}}");
  EXPECT_EQ(b->text, "{\"err\":\"\",\"mess\":{\"echo\":\"second\"}}");
  // Each entry is removed once its reply has been read, so the dictionary does not grow with the
  // requests.
  EXPECT_TRUE(client_->reqKeyDict().empty());
  for (const auto& ex : transport_->sent) {
    // The key fetch is a GET and is skipped here.
    if (ex->request.method == "POST") {
      EXPECT_EQ(ex->request.contentType, "application/octet-stream");
    }
  }
}

TEST_F(EnvelopeBothSides, TheServerRejectsWhatIsNoValidEnvelope) {
  RunToEnd(client_->CheckKey());
  CWebBase::WebRespond respond;
  std::vector<uint8_t> good = client_->GetPostData(&respond, {{"n", "1"}});

  CEnvelopeCodec otherServer(CRsaKeyPair::Generate(1024));
  EXPECT_THROW(otherServer.Decode(good), CEnvelopeCodec::DecodeError);

  CWebEnvelope::Parts parts = CWebEnvelope::Read(good);
  // Each change is made to a copy of the good parts, so a case differs from a valid envelope in
  // that one point.
  auto reencode = [&](auto change) {
    CWebEnvelope::Parts p = parts;
    change(p);
    return CWebEnvelope::Write(p);
  };
  EXPECT_THROW(codec_.Decode(reencode([](auto& p) { p.version = 2; })), CEnvelopeCodec::DecodeError);
  EXPECT_THROW(codec_.Decode(reencode([](auto& p) { p.wrappedKey = "not base64!"; })), CEnvelopeCodec::DecodeError);
  EXPECT_THROW(codec_.Decode(reencode([](auto& p) { p.body.pop_back(); })), CEnvelopeCodec::DecodeError);
  // Key and IV are both 16 bytes, so the swapped ones still unwrap; the envelope fails only later,
  // when the body is deciphered or its form read.
  EXPECT_THROW(codec_.Decode(reencode([](auto& p) { std::swap(p.wrappedKey, p.wrappedIv); })),
               CEnvelopeCodec::DecodeError);
  // Three bytes are too few even for the leading 4-byte size.
  EXPECT_THROW(codec_.Decode(std::vector<uint8_t>{1, 2, 3}), CEnvelopeCodec::DecodeError);
  std::string numberForm = "{\"n\":1}";
  // GenMsg enciphers raw bytes, which lets a correctly encrypted envelope carry a number where the
  // form allows only texts, so the form check alone rejects it.
  EXPECT_THROW(codec_.Decode(client_->GenMsg(&respond, std::vector<uint8_t>(numberForm.begin(), numberForm.end()))),
               CEnvelopeCodec::DecodeError);
}

TEST_F(EnvelopeBothSides, AKeyIsKeptOnlyOnceItReadsAndAFailedFetchIsRetriedWithABound) {
  pub_ = "bm90IGEga2V5";  // Base64, but of no key
  auto respond = std::make_shared<CWebBase::WebRespond>();
  RunToEnd(client_->WebRequestPost(respond, "User/API_x", {}));
  EXPECT_TRUE(client_->PUBLIC_KEY.empty());
  EXPECT_FALSE(client_->Rsa().IsReady());
  EXPECT_EQ(respond->err, CWebBase::ERROR_NETWORK);
  // Every attempt fetched the key again and no post went out without one, so the count of requests
  // is exactly the attempt limit.
  ASSERT_EQ(transport_->sent.size(), static_cast<size_t>(CWebBase::kKeyFetchAttempts));
  for (const auto& ex : transport_->sent) EXPECT_EQ(ex->request.method, "GET");

  pub_ = ServerKeys()->PublicKeyBase64();
  // Clears the earlier error so that the same respond can carry the second post.
  respond->Reset();
  RunToEnd(client_->WebRequestPost(respond, "User/API_x", {{"n", "ok"}}));
  EXPECT_EQ(client_->PUBLIC_KEY, pub_);
  EXPECT_FALSE(respond->isError()) << respond->ToString();
  // The last request is the post itself, sent after a new key fetch; its address is the domain,
  // with its closing slash, and the path.
  EXPECT_EQ(transport_->sent.back()->request.url, "https://127.0.0.1:1/User/API_x");
}

}  // namespace
