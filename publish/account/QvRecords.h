/*
 * Defines plain data structs for the account calls, each paired with a static Fields() list that
 * names the members it carries; nothing here sends, checks or parses them. Two small bases cut
 * across the requests: MetadataRequest contributes four device texts, and IQvIdGasBindRequest lets
 * a flow set the game-account pair without knowing the concrete record. A flow fills a record's
 * own members, then the pair through that view where there is one, and the device texts are
 * stamped last. The lists are kept by hand, so a member and its CLIENT_FIELD entry have to be
 * added, renamed or removed together, inherited members included.
 */
#pragma once
// The account service's request and reply records. Member names are the JSON names. Every member
// of a request goes out, also without a value: an unset text as null, an unset flag as false, an
// unset number as 0. Replies are read leniently (unknown members ignored, missing ones default).
// Tokens, ids and names are opaque texts: stored and sent back unchanged, never parsed.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

namespace publish::account {

using Text = std::optional<std::string>;

// The values are fixed explicitly, so reordering the enumerators does not change their numbers.
// Guest is 0, which is also what a value-initialised LoginType holds.
enum class LoginType : int32_t { Guest = 0, QvId = 1, DV = 2 };

}  // namespace publish::account

// Stands at global scope with the fully qualified enum name, which is why the namespace is closed
// before it and reopened after it. The enumerators are repeated by hand: a new one has to be added
// both to the enum and to this list.
CLIENT_ENUM(publish::account::LoginType, Guest, QvId, DV);

namespace publish::account {

// The device fields of most studio-id requests; the request layer stamps them just before sending.
struct MetadataRequest {
  // This base has no Fields() of its own, so each derived record names these four at the end of
  // its own list. Values set here by a flow do not last, because the stamping happens after the
  // flow has filled the record. There is no virtual destructor either: a request must not be
  // deleted through a pointer to this base.
  Text DeviceId;
  Text LoginChannel;
  Text Platform;
  Text BundleId;
};

// The game-account part of the requests that bind one, filled by the flows through this view.
class IQvIdGasBindRequest {
 public:
  // Virtual so that a record owned through this view is destroyed as its concrete type, with all
  // its texts.
  virtual ~IQvIdGasBindRequest() = default;
  // Returns a reference to the record's own member, so assigning to the result changes what the
  // record carries. The reference is valid only as long as the record lives.
  virtual Text& QvGasTokenField() = 0;
  // Works like QvGasTokenField(). The interface holds no data itself: each implementing record
  // declares both members, so that its Fields() can name them directly.
  virtual Text& GameIdField() = 0;
};

// ---- requests ----

// Not a metadata record: the caller fills the device fields itself.
struct GuestRegisterRequest {
  // Three of the members share their names with MetadataRequest, but there is no base and no
  // BundleId. Code that works on MetadataRequest therefore cannot fill them, and a caller that
  // forgets one sends it as null.
  Text ClientUserId;
  Text ClientUserSecret;
  Text DeviceId;
  Text LoginChannel;
  Text Platform;
  Text GameId;
  // Static and constexpr, so the list is available from the type alone, without a record, and can
  // be used at compile time. Each entry gives the record type and one member; the member's
  // spelling is the wire name, so renaming a member changes the protocol.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GuestRegisterRequest, ClientUserId),
                      CLIENT_FIELD(GuestRegisterRequest, ClientUserSecret),
                      CLIENT_FIELD(GuestRegisterRequest, DeviceId),
                      CLIENT_FIELD(GuestRegisterRequest, LoginChannel),
                      CLIENT_FIELD(GuestRegisterRequest, Platform),
                      CLIENT_FIELD(GuestRegisterRequest, GameId)};
  }
};

// Carries the same ClientUserSecret member as GuestRegisterRequest, but the account is named by
// UserName here and by ClientUserId there. No device fields are sent.
struct QvGasTokenRequest {
  Text UserName;
  Text ClientUserSecret;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasTokenRequest, UserName),
                      CLIENT_FIELD(QvGasTokenRequest, ClientUserSecret)};
  }
};

// Both texts travel together: the current Token and the RefreshToken that goes with it.
// QvGasTokenResponse and QvIdTokenResponse each deliver a pair under these same names, so the two
// must be taken from the same reply.
struct QvRefreshTokenRequest {
  Text Token;
  Text RefreshToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvRefreshTokenRequest, Token),
                      CLIENT_FIELD(QvRefreshTokenRequest, RefreshToken)};
  }
};

// Carries its Token in the record, unlike QvIdDeleteSelfRequest, which has the flag and the device
// fields alone.
struct QvGasDeleteSelfRequest : public MetadataRequest {
  // Starts as false and is sent even when untouched, so a default-built request explicitly says
  // "do not delete". The caller has to set it to true.
  bool ShouldDelete = false;
  Text Token;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasDeleteSelfRequest, ShouldDelete),
                      CLIENT_FIELD(QvGasDeleteSelfRequest, Token),
                      CLIENT_FIELD(QvGasDeleteSelfRequest, DeviceId),
                      CLIENT_FIELD(QvGasDeleteSelfRequest, LoginChannel),
                      CLIENT_FIELD(QvGasDeleteSelfRequest, Platform),
                      CLIENT_FIELD(QvGasDeleteSelfRequest, BundleId)};
  }
};

// Implements the bind view without the device base, so the list holds just the pair. The virtual
// functions also make this a non-aggregate: it is default-constructed and then filled, not
// brace-initialised member by member. The same holds for the other records that implement the
// view.
struct BindQvGasRequest : public IQvIdGasBindRequest {
  // Hands out the member that Fields() lists, so a token written through the view is the one that
  // goes out.
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindQvGasRequest, QvGasToken),
                      CLIENT_FIELD(BindQvGasRequest, GameId)};
  }
};

// CurrentPassword is separate from the new Password and its ConfirmPassword; nothing here compares
// the last two. A text left unset is still present as null, so a caller changing just the Email
// sends the other five account texts as null.
struct UpdateQvIdAccountRequest : public MetadataRequest {
  Text UserName;
  Text CurrentPassword;
  Text Password;
  Text ConfirmPassword;
  Text Email;
  Text PhoneNumber;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UpdateQvIdAccountRequest, UserName),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, CurrentPassword),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, Password),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, ConfirmPassword),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, Email),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, PhoneNumber),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, DeviceId),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, LoginChannel),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, Platform),
                      CLIENT_FIELD(UpdateQvIdAccountRequest, BundleId)};
  }
};

// The member is spelled FBAccessToken here and in QvIdFacebookRegisterAndBindRequest, but
// FbAccessToken in QvIdFacebookLoginRequest. The spelling is the wire name, so the three must not
// be unified for style.
struct BindFacebookRequest : public MetadataRequest {
  Text FBAccessToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindFacebookRequest, FBAccessToken),
                      CLIENT_FIELD(BindFacebookRequest, DeviceId),
                      CLIENT_FIELD(BindFacebookRequest, LoginChannel),
                      CLIENT_FIELD(BindFacebookRequest, Platform),
                      CLIENT_FIELD(BindFacebookRequest, BundleId)};
  }
};

// IdToken keeps the same name in the Google bind, register-and-bind and login records.
struct BindGoogleRequest : public MetadataRequest {
  Text IdToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindGoogleRequest, IdToken),
                      CLIENT_FIELD(BindGoogleRequest, DeviceId),
                      CLIENT_FIELD(BindGoogleRequest, LoginChannel),
                      CLIENT_FIELD(BindGoogleRequest, Platform),
                      CLIENT_FIELD(BindGoogleRequest, BundleId)};
  }
};

// Apple is represented by two texts, AuthCode and IdentityToken. They are independent optionals:
// setting one does not require the other here, and the unset one goes out as null.
struct BindAppleRequest : public MetadataRequest {
  Text AuthCode;
  Text IdentityToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindAppleRequest, AuthCode),
                      CLIENT_FIELD(BindAppleRequest, IdentityToken),
                      CLIENT_FIELD(BindAppleRequest, DeviceId),
                      CLIENT_FIELD(BindAppleRequest, LoginChannel),
                      CLIENT_FIELD(BindAppleRequest, Platform),
                      CLIENT_FIELD(BindAppleRequest, BundleId)};
  }
};

// The ticket is called AuthSessionTicket here but SteamAuthSessionTicket in
// QvIdSteamRegisterAndBindRequest, while SteamAppId is the same in both. SteamAppId is a text, not
// a number, so it has to be put into text form before it is assigned.
struct BindSteamRequest : public MetadataRequest {
  Text AuthSessionTicket;
  Text SteamAppId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindSteamRequest, AuthSessionTicket),
                      CLIENT_FIELD(BindSteamRequest, SteamAppId),
                      CLIENT_FIELD(BindSteamRequest, DeviceId),
                      CLIENT_FIELD(BindSteamRequest, LoginChannel),
                      CLIENT_FIELD(BindSteamRequest, Platform),
                      CLIENT_FIELD(BindSteamRequest, BundleId)};
  }
};

// Has no members, and the empty list still gives it the same Fields() interface as the other
// records, so generic code needs no special case. It says nothing about the account to unlink; the
// type alone tells the four unbind requests apart.
struct UnbindFacebookRequest {
  static constexpr auto Fields() {
    return record::FieldList{};
  }
};

// Empty like UnbindFacebookRequest, but a distinct type, so overloads and templates can tell the
// providers apart.
struct UnbindGoogleRequest {
  static constexpr auto Fields() {
    return record::FieldList{};
  }
};

// Empty list as well: no Apple id or token is carried.
struct UnbindAppleRequest {
  static constexpr auto Fields() {
    return record::FieldList{};
  }
};

// Empty list as well; unlike BindSteamRequest it carries neither ticket nor SteamAppId.
struct UnbindSteamRequest {
  static constexpr auto Fields() {
    return record::FieldList{};
  }
};

// Combines both bases: the device texts are inherited as data, while the game-account pair is
// declared here and exposed through the view. The bases share no member names, so unqualified
// access is unambiguous. Converting the record to the view yields a pointer to its second base,
// whose address differs from that of the record, so use a normal conversion and never a
// reinterpret_cast.
struct QvIdRegisterAndBindRequest : public MetadataRequest, public IQvIdGasBindRequest {
  Text UserName;
  Text Password;
  Text ConfirmPassword;
  Text Email;
  Text PhoneNumber;
  // Without this override and the next one the record would stay abstract and could not be
  // created.
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdRegisterAndBindRequest, UserName),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, Password),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, ConfirmPassword),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, Email),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, PhoneNumber),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, QvGasToken),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, GameId),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, DeviceId),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, LoginChannel),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, Platform),
                      CLIENT_FIELD(QvIdRegisterAndBindRequest, BundleId)};
  }
};

// Registers by GuestId alone, with no name or password. QvIdUserResponse has a GuestId member too.
struct QvIdGuestRegisterRequest : public MetadataRequest {
  Text GuestId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdGuestRegisterRequest, GuestId),
                      CLIENT_FIELD(QvIdGuestRegisterRequest, DeviceId),
                      CLIENT_FIELD(QvIdGuestRegisterRequest, LoginChannel),
                      CLIENT_FIELD(QvIdGuestRegisterRequest, Platform),
                      CLIENT_FIELD(QvIdGuestRegisterRequest, BundleId)};
  }
};

// Logs in with a UserUuid and AccessToken instead of a password. QvIdTokenResponse has members of
// the same two names; its Token is a different member and does not belong here.
struct QvIdTokenLoginRequest : public MetadataRequest {
  Text UserUuid;
  Text AccessToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdTokenLoginRequest, UserUuid),
                      CLIENT_FIELD(QvIdTokenLoginRequest, AccessToken),
                      CLIENT_FIELD(QvIdTokenLoginRequest, DeviceId),
                      CLIENT_FIELD(QvIdTokenLoginRequest, LoginChannel),
                      CLIENT_FIELD(QvIdTokenLoginRequest, Platform),
                      CLIENT_FIELD(QvIdTokenLoginRequest, BundleId)};
  }
};

// As an aggregate with a base class, its braced list begins with the base. QvIdLoginRequest{{},
// "ann", "pw"} sets UserName and Password, whereas {"ann", "pw"} also compiles but fills DeviceId
// and LoginChannel, leaving both login texts unset. Setting members by name avoids this, here and
// in the other records that derive from MetadataRequest alone.
struct QvIdLoginRequest : public MetadataRequest {
  Text UserName;
  Text Password;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdLoginRequest, UserName),
                      CLIENT_FIELD(QvIdLoginRequest, Password),
                      CLIENT_FIELD(QvIdLoginRequest, DeviceId),
                      CLIENT_FIELD(QvIdLoginRequest, LoginChannel),
                      CLIENT_FIELD(QvIdLoginRequest, Platform),
                      CLIENT_FIELD(QvIdLoginRequest, BundleId)};
  }
};

// QvIdLoginRequest plus the game-account pair. The two are unrelated types, so a change to the
// login members has to be made in both.
struct QvIdLoginAndBindRequest : public MetadataRequest, public IQvIdGasBindRequest {
  Text UserName;
  Text Password;
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdLoginAndBindRequest, UserName),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, Password),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, QvGasToken),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, GameId),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, DeviceId),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, LoginChannel),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, Platform),
                      CLIENT_FIELD(QvIdLoginAndBindRequest, BundleId)};
  }
};

// The Apple texts of BindAppleRequest with the game-account pair and a TryLogin flag added.
struct QvIdAppleRegisterAndBindRequest : public MetadataRequest, public IQvIdGasBindRequest {
  Text AuthCode;
  Text IdentityToken;
  // False unless the flow sets it, and sent either way, so the service receives an explicit value.
  bool TryLogin = false;
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  // The list puts TryLogin after the game-account pair although it is declared before it: list
  // order is independent of declaration order. The entries name members, so moving a declaration
  // does not require moving its entry.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, AuthCode),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, IdentityToken),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, QvGasToken),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, GameId),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, TryLogin),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, DeviceId),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, LoginChannel),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, Platform),
                      CLIENT_FIELD(QvIdAppleRegisterAndBindRequest, BundleId)};
  }
};

// Same shape as the Apple variant with one provider text in place of two. The four provider
// variants share no common provider base, so a change to TryLogin or the pair has to be repeated
// in each.
struct QvIdFacebookRegisterAndBindRequest : public MetadataRequest, public IQvIdGasBindRequest {
  Text FBAccessToken;
  bool TryLogin = false;
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, FBAccessToken),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, QvGasToken),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, GameId),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, TryLogin),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, DeviceId),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, LoginChannel),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, Platform),
                      CLIENT_FIELD(QvIdFacebookRegisterAndBindRequest, BundleId)};
  }
};

// The Google variant: IdToken is the provider text, and the pair is reached through the same view
// as in the other variants.
struct QvIdGoogleRegisterAndBindRequest : public MetadataRequest, public IQvIdGasBindRequest {
  Text IdToken;
  bool TryLogin = false;
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, IdToken),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, QvGasToken),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, GameId),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, TryLogin),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, DeviceId),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, LoginChannel),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, Platform),
                      CLIENT_FIELD(QvIdGoogleRegisterAndBindRequest, BundleId)};
  }
};

// Uses the longer wire name SteamAuthSessionTicket, so copying from a BindSteamRequest has to map
// AuthSessionTicket to it by hand.
struct QvIdSteamRegisterAndBindRequest : public MetadataRequest, public IQvIdGasBindRequest {
  Text SteamAuthSessionTicket;
  Text SteamAppId;
  bool TryLogin = false;
  Text& QvGasTokenField() override { return QvGasToken; }
  Text& GameIdField() override { return GameId; }
  Text QvGasToken;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, SteamAuthSessionTicket),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, SteamAppId),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, QvGasToken),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, GameId),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, TryLogin),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, DeviceId),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, LoginChannel),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, Platform),
                      CLIENT_FIELD(QvIdSteamRegisterAndBindRequest, BundleId)};
  }
};

// Login without binding: no game-account pair and no TryLogin, so it cannot be passed where the
// bind view is expected.
struct QvIdFacebookLoginRequest : public MetadataRequest {
  Text FbAccessToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdFacebookLoginRequest, FbAccessToken),
                      CLIENT_FIELD(QvIdFacebookLoginRequest, DeviceId),
                      CLIENT_FIELD(QvIdFacebookLoginRequest, LoginChannel),
                      CLIENT_FIELD(QvIdFacebookLoginRequest, Platform),
                      CLIENT_FIELD(QvIdFacebookLoginRequest, BundleId)};
  }
};

// Carries the same two Apple texts as the bind record, AuthCode and IdentityToken, without the
// game-account pair.
struct QvIdAppleLoginRequest : public MetadataRequest {
  Text AuthCode;
  Text IdentityToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdAppleLoginRequest, AuthCode),
                      CLIENT_FIELD(QvIdAppleLoginRequest, IdentityToken),
                      CLIENT_FIELD(QvIdAppleLoginRequest, DeviceId),
                      CLIENT_FIELD(QvIdAppleLoginRequest, LoginChannel),
                      CLIENT_FIELD(QvIdAppleLoginRequest, Platform),
                      CLIENT_FIELD(QvIdAppleLoginRequest, BundleId)};
  }
};

// Its list has the same entries as that of BindGoogleRequest, one IdToken and the device fields.
// The separate type keeps logging in apart from linking an existing account.
struct QvIdGoogleLoginRequest : public MetadataRequest {
  Text IdToken;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdGoogleLoginRequest, IdToken),
                      CLIENT_FIELD(QvIdGoogleLoginRequest, DeviceId),
                      CLIENT_FIELD(QvIdGoogleLoginRequest, LoginChannel),
                      CLIENT_FIELD(QvIdGoogleLoginRequest, Platform),
                      CLIENT_FIELD(QvIdGoogleLoginRequest, BundleId)};
  }
};

// Holds no token or account name, so the record by itself does not say which account is meant.
struct QvIdDeleteSelfRequest : public MetadataRequest {
  // As in the other delete request, the default false means that a request sent without setting
  // this flag does not ask for deletion.
  bool ShouldDelete = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdDeleteSelfRequest, ShouldDelete),
                      CLIENT_FIELD(QvIdDeleteSelfRequest, DeviceId),
                      CLIENT_FIELD(QvIdDeleteSelfRequest, LoginChannel),
                      CLIENT_FIELD(QvIdDeleteSelfRequest, Platform),
                      CLIENT_FIELD(QvIdDeleteSelfRequest, BundleId)};
  }
};


// ---- replies (the payload of ResultOf<T>) ----

struct QvGasTokenResponse {
  // An absent Token reads as an empty optional, so test it with has_value() before use; an empty
  // string counts as a value.
  Text Token;
  Text RefreshToken;
  // Kept as text like the tokens; code that needs a point in time has to convert it itself and
  // cope with an unset value.
  Text RefreshTokenExpiryTime;
  Text UserName;
  // A missing UserId and one sent as 0 both read as 0, so 0 cannot be told apart from "not given".
  // The 32-bit type holds ids up to 2147483647.
  int32_t UserId = 0;
  // A reply that leaves this out reads as false, that is, as not a guest.
  bool IsGuest = false;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasTokenResponse, Token),
                      CLIENT_FIELD(QvGasTokenResponse, RefreshToken),
                      CLIENT_FIELD(QvGasTokenResponse, RefreshTokenExpiryTime),
                      CLIENT_FIELD(QvGasTokenResponse, UserName),
                      CLIENT_FIELD(QvGasTokenResponse, UserId),
                      CLIENT_FIELD(QvGasTokenResponse, IsGuest),
                      CLIENT_FIELD(QvGasTokenResponse, GameId)};
  }
};

// Has the same three members as QvGasTokenValidationResponse, but in a type of its own with no
// conversion between them.
struct QvGasTokenClaimData {
  Text UserName;
  int32_t UserId = 0;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasTokenClaimData, UserName),
                      CLIENT_FIELD(QvGasTokenClaimData, UserId),
                      CLIENT_FIELD(QvGasTokenClaimData, GameId)};
  }
};

// One game account linked to a studio id: a numeric user id together with its GameId. Declared
// ahead of QvIdTokenResponse and QvIdUserResponse, which hold vectors of it. It has its own
// Fields() list, as it is a record nested in a record.
struct QvGasBinding {
  int32_t QvGasUserId = 0;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasBinding, QvGasUserId),
                      CLIENT_FIELD(QvGasBinding, GameId)};
  }
};

// Token and AccessToken are separate members and must not be swapped: Token is paired with
// RefreshToken, while AccessToken matches the member of that name in QvIdTokenLoginRequest.
struct QvIdTokenResponse {
  Text Token;
  Text RefreshToken;
  Text RefreshTokenExpiryTime;
  Text UserName;
  bool IsGuest = false;
  Text UserUuid;
  int32_t UserId = 0;
  Text AccessToken;
  // Starts empty, so a reply without the member looks the same as one with no linked accounts.
  // Check for emptiness before taking the first binding.
  std::vector<QvGasBinding> QvGasBindings;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdTokenResponse, Token),
                      CLIENT_FIELD(QvIdTokenResponse, RefreshToken),
                      CLIENT_FIELD(QvIdTokenResponse, RefreshTokenExpiryTime),
                      CLIENT_FIELD(QvIdTokenResponse, UserName),
                      CLIENT_FIELD(QvIdTokenResponse, IsGuest),
                      CLIENT_FIELD(QvIdTokenResponse, UserUuid),
                      CLIENT_FIELD(QvIdTokenResponse, UserId),
                      CLIENT_FIELD(QvIdTokenResponse, AccessToken),
                      CLIENT_FIELD(QvIdTokenResponse, QvGasBindings)};
  }
};

// The number is called Id here but UserId in QvIdTokenResponse. Each provider id is its own
// optional, so several can be set at once; an unset one means that the reply gave no value for
// that provider.
struct QvIdUserResponse {
  int32_t Id = 0;
  Text UserName;
  Text CustomUserName;
  Text Email;
  Text PhoneNumber;
  Text GuestId;
  Text FacebookId;
  Text GoogleId;
  Text AppleId;
  Text SteamId;
  // The three flags are independent and default to false. A reply that omits IsActive therefore
  // reads as inactive, the same as an explicit false.
  bool IsActive = false;
  bool IsGuest = false;
  bool IsDeleted = false;
  std::vector<QvGasBinding> QvGasBindings;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdUserResponse, Id),
                      CLIENT_FIELD(QvIdUserResponse, UserName),
                      CLIENT_FIELD(QvIdUserResponse, CustomUserName),
                      CLIENT_FIELD(QvIdUserResponse, Email),
                      CLIENT_FIELD(QvIdUserResponse, PhoneNumber),
                      CLIENT_FIELD(QvIdUserResponse, GuestId),
                      CLIENT_FIELD(QvIdUserResponse, FacebookId),
                      CLIENT_FIELD(QvIdUserResponse, GoogleId),
                      CLIENT_FIELD(QvIdUserResponse, AppleId),
                      CLIENT_FIELD(QvIdUserResponse, SteamId),
                      CLIENT_FIELD(QvIdUserResponse, IsActive),
                      CLIENT_FIELD(QvIdUserResponse, IsGuest),
                      CLIENT_FIELD(QvIdUserResponse, IsDeleted),
                      CLIENT_FIELD(QvIdUserResponse, QvGasBindings)};
  }
};

// The user members carry the QvGas prefix, unlike UserName and UserId in QvGasTokenResponse;
// QvGasUserId matches the name used in QvGasBinding.
struct BindQvGasResponse {
  Text GameId;
  Text QvGasUserName;
  int32_t QvGasUserId = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindQvGasResponse, GameId),
                      CLIENT_FIELD(BindQvGasResponse, QvGasUserName),
                      CLIENT_FIELD(BindQvGasResponse, QvGasUserId)};
  }
};

// The provider id is optional, so a successfully read reply may still lack it.
struct BindFacebookResponse {
  Text FacebookId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindFacebookResponse, FacebookId)};
  }
};

// Same member as the bind reply, but a separate type, so the two cannot be passed for one another
// by accident. Nothing in the record tells whether the id is the former or the remaining one.
struct UnbindFacebookResponse {
  Text FacebookId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UnbindFacebookResponse, FacebookId)};
  }
};

// Follows the Facebook pair, with GoogleId as its one member, the name that QvIdUserResponse uses
// too.
struct BindGoogleResponse {
  Text GoogleId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindGoogleResponse, GoogleId)};
  }
};

// Its only content is an optional GoogleId, so an empty reply object reads as a record with no
// value.
struct UnbindGoogleResponse {
  Text GoogleId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UnbindGoogleResponse, GoogleId)};
  }
};

// AppleId comes back as an opaque text; neither AuthCode nor IdentityToken from the request is
// echoed in this record.
struct BindAppleResponse {
  Text AppleId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindAppleResponse, AppleId)};
  }
};

// Default-built it holds no AppleId, which is also what a reply without the member gives.
struct UnbindAppleResponse {
  Text AppleId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UnbindAppleResponse, AppleId)};
  }
};

// SteamId is held as text and not as a number, so a long id cannot overflow or lose digits.
struct BindSteamResponse {
  Text SteamId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindSteamResponse, SteamId)};
  }
};

// Text as in BindSteamResponse, so the two ids can be compared directly as optionals.
struct UnbindSteamResponse {
  Text SteamId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UnbindSteamResponse, SteamId)};
  }
};


// The auth text handed to the game's own login server; LoginType goes out as its name.

struct LoginGameRequest {
  // Token and GameId have no defaults beyond "unset", whereas the login kind starts as Guest. A
  // flow for another kind of login has to set it, or the text claims a guest login.
  Text Token;
  Text GameId;
  ::publish::account::LoginType LoginType = ::publish::account::LoginType::Guest;
  // The member before this is named like its type, so inside the struct LoginType means the
  // member. That is why both its type and its default are written with the full
  // ::publish::account:: path; the short form would clash with the member's own name.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(LoginGameRequest, Token),
                      CLIENT_FIELD(LoginGameRequest, GameId),
                      CLIENT_FIELD(LoginGameRequest, LoginType)};
  }
};


// ---- the service's shared vocabulary: defined, never sent or received by this client ----

struct LoginGameResponse {
  // Identifies the user by name and number; a UserId of 0 again covers both "missing" and "sent as
  // 0".
  Text UserName;
  int32_t UserId = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(LoginGameResponse, UserName),
                      CLIENT_FIELD(LoginGameResponse, UserId)};
  }
};

// A number and a text, the smallest record here that mixes a defaulted number with an optional
// text.
struct TestRequest {
  int32_t Id = 0;
  Text Message;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TestRequest, Id),
                      CLIENT_FIELD(TestRequest, Message)};
  }
};

// The token is the whole content; QvGasTokenValidationResponse and QvGasTokenClaimData hold the
// user fields, not the token.
struct VerifyTokenRequest {
  Text Token;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(VerifyTokenRequest, Token)};
  }
};

// Needs a GameId beside the token because a studio id can have several bindings, each with its own
// GameId, as the vectors of QvGasBinding show.
struct GetBoundQvGasAccountRequest {
  Text Token;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GetBoundQvGasAccountRequest, Token),
                      CLIENT_FIELD(GetBoundQvGasAccountRequest, GameId)};
  }
};

// The same five account texts as QvIdRegisterRequest but without the device base, so code that
// stamps a MetadataRequest does not accept it.
struct BindQvIdRequest {
  Text UserName;
  Text Password;
  Text ConfirmPassword;
  Text Email;
  Text PhoneNumber;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindQvIdRequest, UserName),
                      CLIENT_FIELD(BindQvIdRequest, Password),
                      CLIENT_FIELD(BindQvIdRequest, ConfirmPassword),
                      CLIENT_FIELD(BindQvIdRequest, Email),
                      CLIENT_FIELD(BindQvIdRequest, PhoneNumber)};
  }
};

// QvIdRegisterAndBindRequest without the game-account pair. It does not implement the bind view,
// so a flow that fills the pair cannot take it.
struct QvIdRegisterRequest : public MetadataRequest {
  Text UserName;
  Text Password;
  Text ConfirmPassword;
  Text Email;
  Text PhoneNumber;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdRegisterRequest, UserName),
                      CLIENT_FIELD(QvIdRegisterRequest, Password),
                      CLIENT_FIELD(QvIdRegisterRequest, ConfirmPassword),
                      CLIENT_FIELD(QvIdRegisterRequest, Email),
                      CLIENT_FIELD(QvIdRegisterRequest, PhoneNumber),
                      CLIENT_FIELD(QvIdRegisterRequest, DeviceId),
                      CLIENT_FIELD(QvIdRegisterRequest, LoginChannel),
                      CLIENT_FIELD(QvIdRegisterRequest, Platform),
                      CLIENT_FIELD(QvIdRegisterRequest, BundleId)};
  }
};

// Offers both UserName and UserUuid to name the account; neither is required by the type, and
// whichever is unset goes out as null.
struct QvIdTokenRequest : public MetadataRequest {
  Text UserName;
  Text UserUuid;
  Text Password;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvIdTokenRequest, UserName),
                      CLIENT_FIELD(QvIdTokenRequest, UserUuid),
                      CLIENT_FIELD(QvIdTokenRequest, Password),
                      CLIENT_FIELD(QvIdTokenRequest, DeviceId),
                      CLIENT_FIELD(QvIdTokenRequest, LoginChannel),
                      CLIENT_FIELD(QvIdTokenRequest, Platform),
                      CLIENT_FIELD(QvIdTokenRequest, BundleId)};
  }
};

// UserName and UserId have no prefix here, while BindQvGasResponse uses QvGasUserName and
// QvGasUserId, so the two bind replies cannot share one reader by member name.
struct BindQvIdResponse {
  Text UserName;
  int32_t UserId = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BindQvIdResponse, UserName),
                      CLIENT_FIELD(BindQvIdResponse, UserId)};
  }
};

// Calls its number Id, as QvIdUserResponse does; elsewhere a game account's number is UserId or
// QvGasUserId.
struct QvGasUserResponse {
  int32_t Id = 0;
  Text UserName;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasUserResponse, Id),
                      CLIENT_FIELD(QvGasUserResponse, UserName),
                      CLIENT_FIELD(QvGasUserResponse, GameId)};
  }
};

// There is no explicit valid flag. A default-built record has no UserName, a UserId of 0 and no
// GameId, so the outcome of the check cannot be read from a boolean member here.
struct QvGasTokenValidationResponse {
  Text UserName;
  int32_t UserId = 0;
  Text GameId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGasTokenValidationResponse, UserName),
                      CLIENT_FIELD(QvGasTokenValidationResponse, UserId),
                      CLIENT_FIELD(QvGasTokenValidationResponse, GameId)};
  }
};

}  // namespace publish::account
