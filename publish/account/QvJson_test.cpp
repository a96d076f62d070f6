/*
 * Pins down the exact JSON text of the account records and the rules for reading a service reply.
 * The first test runs a table of default records through two closures, one that writes a fresh
 * record and one that reads the expected text and writes it again, so both directions are held to
 * the same string. The second fills members in and checks escaping, spelling and enum names. The
 * third feeds incomplete, mistyped and broken replies to the reader, and the last covers the
 * result factories and the page arithmetic.
 */
#include "publish/account/QvJson.h"

#include <gtest/gtest.h>

#include <functional>

#include "publish/account/QvRecords.h"
#include "publish/account/QvResult.h"

namespace publish::account {
namespace {

// The two closures hide the record type, so records of unrelated types can share one vector and
// one checking loop.
struct GoldenCase {
  // Comes from typeid, so its form depends on the compiler. It only labels a failed check and is
  // never compared.
  std::string name;
  std::string expected;
  std::function<std::string()> write;      // a default record's JSON
  std::function<std::string()> roundTrip;  // the golden text read back and written again
};

// Builds the case for one record type, which must be default constructible and known to QvJson in
// both directions. The second closure captures the pointer, not a copy of the text, and runs only
// after this function has returned, so the argument has to be a string literal or something else
// that lives as long.
template <class T>
GoldenCase Golden(const char* json) {
  return {typeid(T).name(), json, [] { return QvJson::ToJson(T{}); },
          [json] {
            auto back = QvJson::FromJson<T>(json);
            // A failed read yields a marker that equals no expected JSON, so it shows up as a
            // mismatch on the named record instead of dereferencing an empty optional.
            return back ? QvJson::ToJson(*back) : std::string("<no record>");
          }};
}

// Every record goes out with all its members, unset texts as null, in the service's spelling.
TEST(QvRecords, EveryRecordWritesItsGoldenJson) {
  // The texts are compared whole, so member order counts as much as the names. Besides the null
  // texts, a default record shows 0 for numbers, false for flags, [] for lists and the
  // enumerator's name for LoginType. A record without members is written as {}. Adding, renaming
  // or moving a member means changing its row here.
  const std::vector<GoldenCase> cases = {
      Golden<GuestRegisterRequest>(R"({"ClientUserId":null,"ClientUserSecret":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"GameId":null})"),
      Golden<QvGasTokenRequest>(R"({"UserName":null,"ClientUserSecret":null})"),
      Golden<QvRefreshTokenRequest>(R"({"Token":null,"RefreshToken":null})"),
      Golden<QvGasDeleteSelfRequest>(R"({"ShouldDelete":false,"Token":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<BindQvGasRequest>(R"({"QvGasToken":null,"GameId":null})"),
      Golden<UpdateQvIdAccountRequest>(R"({"UserName":null,"CurrentPassword":null,"Password":null,"ConfirmPassword":null,"Email":null,"PhoneNumber":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<BindFacebookRequest>(R"({"FBAccessToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<BindGoogleRequest>(R"({"IdToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<BindAppleRequest>(R"({"AuthCode":null,"IdentityToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<BindSteamRequest>(R"({"AuthSessionTicket":null,"SteamAppId":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<UnbindFacebookRequest>(R"({})"),
      Golden<UnbindGoogleRequest>(R"({})"),
      Golden<UnbindAppleRequest>(R"({})"),
      Golden<UnbindSteamRequest>(R"({})"),
      Golden<QvIdRegisterAndBindRequest>(R"({"UserName":null,"Password":null,"ConfirmPassword":null,"Email":null,"PhoneNumber":null,"QvGasToken":null,"GameId":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdGuestRegisterRequest>(R"({"GuestId":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdTokenLoginRequest>(R"({"UserUuid":null,"AccessToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdLoginRequest>(R"({"UserName":null,"Password":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdLoginAndBindRequest>(R"({"UserName":null,"Password":null,"QvGasToken":null,"GameId":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdAppleRegisterAndBindRequest>(R"({"AuthCode":null,"IdentityToken":null,"QvGasToken":null,"GameId":null,"TryLogin":false,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdFacebookRegisterAndBindRequest>(R"({"FBAccessToken":null,"QvGasToken":null,"GameId":null,"TryLogin":false,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdGoogleRegisterAndBindRequest>(R"({"IdToken":null,"QvGasToken":null,"GameId":null,"TryLogin":false,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdSteamRegisterAndBindRequest>(R"({"SteamAuthSessionTicket":null,"SteamAppId":null,"QvGasToken":null,"GameId":null,"TryLogin":false,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdFacebookLoginRequest>(R"({"FbAccessToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdAppleLoginRequest>(R"({"AuthCode":null,"IdentityToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdGoogleLoginRequest>(R"({"IdToken":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdDeleteSelfRequest>(R"({"ShouldDelete":false,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvGasTokenResponse>(R"({"Token":null,"RefreshToken":null,"RefreshTokenExpiryTime":null,"UserName":null,"UserId":0,"IsGuest":false,"GameId":null})"),
      Golden<QvGasTokenClaimData>(R"({"UserName":null,"UserId":0,"GameId":null})"),
      Golden<QvGasBinding>(R"({"QvGasUserId":0,"GameId":null})"),
      Golden<QvIdTokenResponse>(R"({"Token":null,"RefreshToken":null,"RefreshTokenExpiryTime":null,"UserName":null,"IsGuest":false,"UserUuid":null,"UserId":0,"AccessToken":null,"QvGasBindings":[]})"),
      Golden<QvIdUserResponse>(R"({"Id":0,"UserName":null,"CustomUserName":null,"Email":null,"PhoneNumber":null,"GuestId":null,"FacebookId":null,"GoogleId":null,"AppleId":null,"SteamId":null,"IsActive":false,"IsGuest":false,"IsDeleted":false,"QvGasBindings":[]})"),
      Golden<BindQvGasResponse>(R"({"GameId":null,"QvGasUserName":null,"QvGasUserId":0})"),
      Golden<BindFacebookResponse>(R"({"FacebookId":null})"),
      Golden<UnbindFacebookResponse>(R"({"FacebookId":null})"),
      Golden<BindGoogleResponse>(R"({"GoogleId":null})"),
      Golden<UnbindGoogleResponse>(R"({"GoogleId":null})"),
      Golden<BindAppleResponse>(R"({"AppleId":null})"),
      Golden<UnbindAppleResponse>(R"({"AppleId":null})"),
      Golden<BindSteamResponse>(R"({"SteamId":null})"),
      Golden<UnbindSteamResponse>(R"({"SteamId":null})"),
      Golden<LoginGameRequest>(R"({"Token":null,"GameId":null,"LoginType":"Guest"})"),
      Golden<LoginGameResponse>(R"({"UserName":null,"UserId":0})"),
      Golden<TestRequest>(R"({"Id":0,"Message":null})"),
      Golden<VerifyTokenRequest>(R"({"Token":null})"),
      Golden<GetBoundQvGasAccountRequest>(R"({"Token":null,"GameId":null})"),
      Golden<BindQvIdRequest>(R"({"UserName":null,"Password":null,"ConfirmPassword":null,"Email":null,"PhoneNumber":null})"),
      Golden<QvIdRegisterRequest>(R"({"UserName":null,"Password":null,"ConfirmPassword":null,"Email":null,"PhoneNumber":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<QvIdTokenRequest>(R"({"UserName":null,"UserUuid":null,"Password":null,"DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})"),
      Golden<BindQvIdResponse>(R"({"UserName":null,"UserId":0})"),
      Golden<QvGasUserResponse>(R"({"Id":0,"UserName":null,"GameId":null})"),
      Golden<QvGasTokenValidationResponse>(R"({"UserName":null,"UserId":0,"GameId":null})"),  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.write(), c.expected) << c.name;
    // Catches a null that comes back as an empty text: the second write would then give "" where
    // the expected string has null.
    EXPECT_EQ(c.roundTrip(), c.expected) << c.name;
  }
}

TEST(QvRecords, FilledValuesAndSpellingsTravelAsGiven) {
  QvIdRegisterAndBindRequest reg;
  reg.UserName = "player01";
  reg.Password = "p\"ss w\xC3\xB6rd";
  // This member is set through an accessor, yet it must appear under the plain name QvGasToken,
  // between PhoneNumber and GameId.
  reg.QvGasTokenField() = "tok";
  reg.GameId = "g1";
  // The expected text is split around the two bytes because a raw literal would keep \xC3 as four
  // characters. Members that were not set still go out as null next to the filled ones.
  EXPECT_EQ(QvJson::ToJson(reg),
            R"({"UserName":"player01","Password":"p\"ss w)" "\xC3\xB6" R"(rd","ConfirmPassword":null,"Email":null,)"
            R"("PhoneNumber":null,"QvGasToken":"tok","GameId":"g1","DeviceId":null,"LoginChannel":null,"Platform":null,"BundleId":null})");

  // The login and the bind request spell the same kind of member differently, Fb against FB. The
  // search is case sensitive, so making the two spellings uniform would fail one of these checks.
  QvIdFacebookLoginRequest fbLogin;
  fbLogin.FbAccessToken = "a";
  BindFacebookRequest fbBind;
  fbBind.FBAccessToken = "a";
  EXPECT_NE(QvJson::ToJson(fbLogin).find("\"FbAccessToken\":\"a\""), std::string::npos);
  EXPECT_NE(QvJson::ToJson(fbBind).find("\"FBAccessToken\":\"a\""), std::string::npos);

  // The braces fill the members in declaration order, and the enum must travel as the text QvId,
  // not as its number.
  LoginGameRequest auth{"t", "g", LoginType::QvId};
  EXPECT_EQ(QvJson::ToJson(auth), R"({"Token":"t","GameId":"g","LoginType":"QvId"})");
}

TEST(QvRecords, RepliesAreReadLeniently) {
  // The last four members describe a decoded reply. They are not looked at in rows where decoded
  // is false.
  struct Case {
    const char* json;
    bool decoded;
    bool succeeded;
    int32_t code;
    size_t messages;
    bool hasData;
  };
  // Absent, null and unknown members are all accepted. In the fourth row "yes" is not taken as
  // true and "7" is not converted to 7, so both members keep their defaults, false and 0, while
  // Data still counts as present. The last four rows give no record: a bare null, an array, a text
  // cut off inside a literal, and empty input.
  const Case cases[] = {
      {R"({"Succeeded":true,"Code":0})", true, true, 0, 0, false},
      {R"({"Succeeded":false,"Code":1002,"Messages":["x"],"Extra":{"a":[1]}})", true, false, 1002, 1, false},
      {R"({"Succeeded":true,"Code":0,"Messages":null,"Data":null})", true, true, 0, 0, false},
      {R"({"Succeeded":"yes","Code":"7","Data":{"UserName":5,"UserId":12}})", true, false, 0, 0, true},
      {"null", false, false, 0, 0, false},
      {"[1,2]", false, false, 0, 0, false},
      {R"({"Succeeded":tru)", false, false, 0, 0, false},
      {"", false, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    auto r = QvJson::FromJson<ResultOf<QvGasTokenClaimData>>(c.json);
    // Stops the test on a mismatch. Otherwise a reply that decoded against expectation would be
    // checked against placeholder values.
    ASSERT_EQ(r.has_value(), c.decoded) << c.json;
    if (!r) continue;
    EXPECT_EQ(r->Succeeded, c.succeeded) << c.json;
    EXPECT_EQ(r->Code, c.code) << c.json;
    EXPECT_EQ(r->Messages.size(), c.messages) << c.json;
    EXPECT_EQ(r->Data.has_value(), c.hasData) << c.json;
  }
  // A member of the wrong kind is dropped alone: UserName is 5 and stays unset, while UserId
  // beside it still reads 12. Succeeded and Code are missing here, which does not stop the
  // decoding either.
  auto wrongKinds = QvJson::FromJson<ResultOf<QvGasTokenClaimData>>(R"({"Data":{"UserName":5,"UserId":12}})");
  EXPECT_FALSE(wrongKinds->Data->UserName.has_value());
  EXPECT_EQ(wrongKinds->Data->UserId, 12);

  auto bindings = QvJson::FromJson<QvIdTokenResponse>(
      R"({"QvGasBindings":[{"QvGasUserId":3,"GameId":"g"},{"QvGasUserId":4}],"IsGuest":true})");
  // Has to be an ASSERT, because the lines below index element 1.
  ASSERT_EQ(bindings->QvGasBindings.size(), 2u);
  EXPECT_EQ(bindings->QvGasBindings[1].QvGasUserId, 4);
  // The second binding lacks GameId and must not inherit "g" from the first.
  EXPECT_FALSE(bindings->QvGasBindings[1].GameId.has_value());
  EXPECT_TRUE(bindings->IsGuest);

  // Deep nesting, here 200 arrays opened and none closed, must end as no record.
  std::string deep(200, '[');
  EXPECT_FALSE(QvJson::FromJson<Result>(deep).has_value());
}

TEST(QvResult, FactoriesAndPages) {
  auto fail = Result::Fail();
  EXPECT_FALSE(fail.Succeeded);
  // 1000 is the code used when the caller gives none.
  EXPECT_EQ(fail.Code, 1000);
  EXPECT_TRUE(fail.Messages.empty());
  // A single text becomes a list of one message.
  EXPECT_EQ(Result::Fail(2004, std::string("taken")).Messages, std::vector<std::string>{"taken"});
  auto ok = ResultOf<BindSteamResponse>::Success(BindSteamResponse{"s"}, std::string("m"));
  EXPECT_TRUE(ok.Succeeded);
  EXPECT_EQ(ok.Code, 0);
  // Messages comes first in the written form, before Succeeded and Code, and Data comes last.
  EXPECT_EQ(QvJson::ToJson(ok), R"({"Messages":["m"],"Succeeded":true,"Code":0,"Data":{"SteamId":"s"}})");
  // A failure still writes its Data member, as null, and an empty list for Messages.
  EXPECT_EQ(QvJson::ToJson(ResultOf<BindSteamResponse>::Fail(2029)), R"({"Messages":[],"Succeeded":false,"Code":2029,"Data":null})");

  auto failure = PaginatedResult<QvGasBinding>::Failure({"a", "b"});
  EXPECT_EQ(failure.Messages.size(), 2u);
  // A failed page reports page 1 and size 10 although neither was passed in.
  EXPECT_EQ(failure.CurrentPage, 1);
  EXPECT_EQ(failure.PageSize, 10);
  EXPECT_EQ(failure.TotalPages, 0);
  for (int page = 1; page <= 3; ++page) {
    // 21 entries at 10 a page fill pages of 10, 10 and 1, so the count is rounded up to 3. Page 1
    // has only a next page, page 2 has both neighbours and page 3 has only a previous one.
    auto p = PaginatedResult<QvGasBinding>::Success({}, 21, page, 10);
    EXPECT_EQ(p.TotalPages, 3);
    EXPECT_EQ(p.HasNextPage(), page < 3);
    EXPECT_EQ(p.HasPreviousPage(), page > 1);
  }
  // A page size of zero must give zero pages instead of a division by zero.
  EXPECT_EQ(PaginatedResult<QvGasBinding>::Success({}, 5, 1, 0).TotalPages, 0);
  EXPECT_EQ(enumnames::NameOf(ErrorCode::IncorrectPasswordOrInvalidNewPassword).value(), "IncorrectPasswordOrInvalidNewPassword");
}

}  // namespace
}  // namespace publish::account
