#pragma once
// One request class per account-service endpoint: each fixes only its path and method.
#include "publish/account/QvRequest.h"
#include "publish/account/QvResult.h"

namespace publish::account {

class GasRegisterGuestRequest : public QvRequest<GuestRegisterRequest, ResultOf<QvGasTokenResponse>> {
 public:
  GasRegisterGuestRequest() { this->Path = "/api/game-account/user/register"; }
};

class GasLoginRequest : public QvRequest<QvGasTokenRequest, ResultOf<QvGasTokenResponse>> {
 public:
  GasLoginRequest() { this->Path = "/api/game-account/token/login"; }
};

class GasRefreshTokenRequest : public QvRequest<QvRefreshTokenRequest, ResultOf<QvGasTokenResponse>> {
 public:
  GasRefreshTokenRequest() { this->Path = "/api/game-account/token/refresh"; }
};

class GasDeleteSelfRequest : public QvMetadataRequest<QvGasDeleteSelfRequest, ResultOf<QvGasTokenClaimData>> {
 public:
  GasDeleteSelfRequest() { this->Path = "/api/game-account/user/delete-self"; this->Method = "DELETE"; }
};

class IdRegisterGuestRequest : public QvMetadataRequest<QvIdGuestRegisterRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdRegisterGuestRequest() { this->Path = "/api/qvid/user/guest-register"; }
};

class IdLoginRequest : public QvMetadataRequest<QvIdLoginRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdLoginRequest() { this->Path = "/api/qvid/token/login"; }
};

class IdTokenLoginRequest : public QvMetadataRequest<QvIdTokenLoginRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdTokenLoginRequest() { this->Path = "/api/qvid/token/token-login"; }
};

class IdFacebookLoginRequest : public QvMetadataRequest<QvIdFacebookLoginRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdFacebookLoginRequest() { this->Path = "/api/qvid/token/facebook-login"; }
};

class IdGoogleLoginRequest : public QvMetadataRequest<QvIdGoogleLoginRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdGoogleLoginRequest() { this->Path = "/api/qvid/token/google-login"; }
};

class IdAppleLoginRequest : public QvMetadataRequest<QvIdAppleLoginRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdAppleLoginRequest() { this->Path = "/api/qvid/token/apple-login"; }
};

class IdFacebookLoginOrRegisterAndBindRequest : public QvMetadataRequest<QvIdFacebookRegisterAndBindRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdFacebookLoginOrRegisterAndBindRequest() { this->Path = "/api/qvid/user/facebook-login-or-register"; }
};

class IdGoogleLoginOrRegisterAndBindRequest : public QvMetadataRequest<QvIdGoogleRegisterAndBindRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdGoogleLoginOrRegisterAndBindRequest() { this->Path = "/api/qvid/user/google-login-or-register"; }
};

class IdAppleLoginOrRegisterAndBindRequest : public QvMetadataRequest<QvIdAppleRegisterAndBindRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdAppleLoginOrRegisterAndBindRequest() { this->Path = "/api/qvid/user/apple-login-or-register"; }
};

class IdSteamLoginOrRegisterAndBindRequest : public QvMetadataRequest<QvIdSteamRegisterAndBindRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdSteamLoginOrRegisterAndBindRequest() { this->Path = "/api/qvid/user/steam-login-or-register"; }
};

class IdLoginAndBindRequest : public QvMetadataRequest<QvIdLoginAndBindRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdLoginAndBindRequest() { this->Path = "/api/qvid/user/login-with-gas"; }
};

class IdRegisterAndBindRequest : public QvMetadataRequest<QvIdRegisterAndBindRequest, ResultOf<QvIdTokenResponse>> {
 public:
  IdRegisterAndBindRequest() { this->Path = "/api/qvid/user/register-with-gas"; }
};

class IdBindGasRequest : public QvRequest<BindQvGasRequest, ResultOf<BindQvGasResponse>> {
 public:
  IdBindGasRequest() { this->Path = "/api/qvid/user/bind-qvgas"; }
};

class IdUpdateQvIdAccountRequest : public QvMetadataRequest<UpdateQvIdAccountRequest, ResultOf<QvIdUserResponse>> {
 public:
  IdUpdateQvIdAccountRequest() { this->Path = "/api/qvid/user/update-account"; }
};

class IdBindFacebookRequest : public QvMetadataRequest<BindFacebookRequest, ResultOf<BindFacebookResponse>> {
 public:
  IdBindFacebookRequest() { this->Path = "/api/qvid/user/bind-facebook"; }
};

class IdUnbindFacebookRequest : public QvRequest<UnbindFacebookRequest, ResultOf<UnbindFacebookResponse>> {
 public:
  IdUnbindFacebookRequest() { this->Path = "/api/qvid/user/unbind-facebook"; }
};

class IdBindGoogleRequest : public QvMetadataRequest<BindGoogleRequest, ResultOf<BindGoogleResponse>> {
 public:
  IdBindGoogleRequest() { this->Path = "/api/qvid/user/bind-google"; }
};

class IdUnbindGoogleRequest : public QvRequest<UnbindGoogleRequest, ResultOf<UnbindGoogleResponse>> {
 public:
  IdUnbindGoogleRequest() { this->Path = "/api/qvid/user/unbind-google"; }
};

class IdBindAppleRequest : public QvMetadataRequest<BindAppleRequest, ResultOf<BindAppleResponse>> {
 public:
  IdBindAppleRequest() { this->Path = "/api/qvid/user/bind-apple"; }
};

class IdUnbindAppleRequest : public QvRequest<UnbindAppleRequest, ResultOf<UnbindAppleResponse>> {
 public:
  IdUnbindAppleRequest() { this->Path = "/api/qvid/user/unbind-apple"; }
};

class IdBindSteamRequest : public QvMetadataRequest<BindSteamRequest, ResultOf<BindSteamResponse>> {
 public:
  IdBindSteamRequest() { this->Path = "/api/qvid/user/bind-steam"; }
};

class IdUnbindSteamRequest : public QvRequest<UnbindSteamRequest, ResultOf<UnbindSteamResponse>> {
 public:
  IdUnbindSteamRequest() { this->Path = "/api/qvid/user/unbind-steam"; }
};

class IdGetSelfRequest : public QvRequest<NoBody, ResultOf<QvIdUserResponse>> {
 public:
  IdGetSelfRequest() { this->Path = "/api/qvid/user/me"; this->Method = "GET"; }
};

class IdDeleteSelfRequest : public QvMetadataRequest<QvIdDeleteSelfRequest, ResultOf<QvIdUserResponse>> {
 public:
  IdDeleteSelfRequest() { this->Path = "/api/qvid/user/delete-self"; this->Method = "DELETE"; }
};

}  // namespace publish::account
