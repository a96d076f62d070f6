#pragma once
// The account service's reply wrappers and its error codes. Every endpoint answers with a Result
// or a Result<T>; the codes travel as plain numbers, and a number that is not named below is kept
// as it came.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

namespace publish::account {

enum class ErrorCode : int32_t {
  NoError = 0,
  UnknownError = 1000,
  Unauthorized = 1001,
  Forbidden = 1003,
  UnknownServerError = 1100,
  UserNotFound = 2001,
  PhoneNumberAlreadyUsed = 2002,
  EmailAlreadyUsed = 2003,
  UserNameAlreadyUsed = 2004,
  UserNotActive = 2005,
  InvalidToken = 2006,
  IncorrectPassword = 2007,
  BoundUserNotFound = 2008,
  InvalidAppleAuthCode = 2009,
  InvalidGasClientToken = 2010,
  InvalidFacebookToken = 2011,
  FacebookAccountAlreadyBound = 2012,
  InvalidGoogleToken = 2013,
  GoogleAccountAlreadyBound = 2014,
  AppleAccountAlreadyBound = 2015,
  QvIdAccountAlreadyBound = 2016,
  AlreadyBoundToQvId = 2017,
  AccountNotBoundToFacebook = 2018,
  MustBoundQvIdBeforeUnbind = 2019,
  AccountNotBoundToGoogle = 2020,
  AccountNotBoundToApple = 2021,
  AccountNotBoundToGas = 2022,
  IncorrectGasClientUserSecret = 2023,
  InvalidGasGameId = 2024,
  EmailNotConfirmed = 2025,
  InvalidPassword = 2026,
  InvalidOperation = 2027,
  IncorrectPasswordOrInvalidNewPassword = 2028,
  InvalidSteamAuthCode = 2029,
  SteamAccountAlreadyBound = 2030,
  AccountNotBoundToSteam = 2031,
  UserNameLengthError = 3001,
  PasswordLengthError = 3002,
  UserNameMustBeEngOrNum = 3003,
  PasswordMustBeEngNumOrSymbol = 3004,
  EmailFormatError = 3005,
  ConfirmPasswordNotEqualToPassword = 3006,
  Cancel = 8000,
  UnknownNetworkError = 9000,
  UnknownClientError = 9001,
};

}  // namespace publish::account

CLIENT_ENUM(publish::account::ErrorCode, NoError, UnknownError, Unauthorized, Forbidden, UnknownServerError,
            UserNotFound, PhoneNumberAlreadyUsed, EmailAlreadyUsed, UserNameAlreadyUsed, UserNotActive, InvalidToken,
            IncorrectPassword, BoundUserNotFound, InvalidAppleAuthCode, InvalidGasClientToken, InvalidFacebookToken,
            FacebookAccountAlreadyBound, InvalidGoogleToken, GoogleAccountAlreadyBound, AppleAccountAlreadyBound,
            QvIdAccountAlreadyBound, AlreadyBoundToQvId, AccountNotBoundToFacebook, MustBoundQvIdBeforeUnbind,
            AccountNotBoundToGoogle, AccountNotBoundToApple, AccountNotBoundToGas, IncorrectGasClientUserSecret,
            InvalidGasGameId, EmailNotConfirmed, InvalidPassword, InvalidOperation,
            IncorrectPasswordOrInvalidNewPassword, InvalidSteamAuthCode, SteamAccountAlreadyBound,
            AccountNotBoundToSteam, UserNameLengthError, PasswordLengthError, UserNameMustBeEngOrNum,
            PasswordMustBeEngNumOrSymbol, EmailFormatError, ConfirmPasswordNotEqualToPassword, Cancel,
            UnknownNetworkError, UnknownClientError);

namespace publish::account {

// The wrapper of every reply. Code is kept as a plain number so that codes the client does not
// know pass through unchanged.
struct Result {
  std::vector<std::string> Messages;
  bool Succeeded = false;
  int32_t Code = 0;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Result, Messages), CLIENT_FIELD(Result, Succeeded), CLIENT_FIELD(Result, Code)};
  }

  static Result Fail(int32_t code = static_cast<int32_t>(ErrorCode::UnknownError), std::vector<std::string> messages = {}) {
    Result r;
    r.Code = code;
    r.Messages = std::move(messages);
    return r;
  }
  static Result Fail(int32_t code, std::string message) { return Fail(code, std::vector<std::string>{std::move(message)}); }
  static Result Success(std::vector<std::string> messages = {}) {
    Result r;
    r.Succeeded = true;
    r.Messages = std::move(messages);
    return r;
  }
  static Result Success(std::string message) { return Success(std::vector<std::string>{std::move(message)}); }
};

// A reply with a payload; Data is empty when the operation failed (or the service sent none).
template <class T>
struct ResultOf {
  std::vector<std::string> Messages;
  bool Succeeded = false;
  int32_t Code = 0;
  std::optional<T> Data;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ResultOf, Messages), CLIENT_FIELD(ResultOf, Succeeded),
                      CLIENT_FIELD(ResultOf, Code), CLIENT_FIELD(ResultOf, Data)};
  }

  static ResultOf Fail(int32_t code = static_cast<int32_t>(ErrorCode::UnknownError), std::vector<std::string> messages = {}) {
    ResultOf r;
    r.Code = code;
    r.Messages = std::move(messages);
    return r;
  }
  static ResultOf Fail(int32_t code, std::string message) { return Fail(code, std::vector<std::string>{std::move(message)}); }
  static ResultOf Success(T data, std::vector<std::string> messages = {}) {
    ResultOf r;
    r.Succeeded = true;
    r.Data = std::move(data);
    r.Messages = std::move(messages);
    return r;
  }
  static ResultOf Success(T data, std::string message) {
    return Success(std::move(data), std::vector<std::string>{std::move(message)});
  }
};

// One page of items. The service's shared vocabulary; no endpoint this client calls answers with it.
template <class T>
struct PaginatedResult {
  std::vector<std::string> Messages;
  bool Succeeded = false;
  int32_t Code = 0;
  std::vector<T> Data;
  int32_t CurrentPage = 1;
  int32_t TotalPages = 0;
  int32_t TotalCount = 0;
  int32_t PageSize = 10;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PaginatedResult, Messages),    CLIENT_FIELD(PaginatedResult, Succeeded),
                      CLIENT_FIELD(PaginatedResult, Code),        CLIENT_FIELD(PaginatedResult, Data),
                      CLIENT_FIELD(PaginatedResult, CurrentPage), CLIENT_FIELD(PaginatedResult, TotalPages),
                      CLIENT_FIELD(PaginatedResult, TotalCount),  CLIENT_FIELD(PaginatedResult, PageSize)};
  }

  bool HasPreviousPage() const { return CurrentPage > 1; }
  bool HasNextPage() const { return CurrentPage < TotalPages; }

  static PaginatedResult Failure(std::vector<std::string> messages) {
    PaginatedResult r;
    r.Messages = std::move(messages);
    return r;
  }
  // A non-positive page size yields no pages instead of a division by zero.
  static PaginatedResult Success(std::vector<T> data, int32_t count, int32_t page, int32_t pageSize) {
    PaginatedResult r;
    r.Succeeded = true;
    r.Data = std::move(data);
    r.TotalCount = count;
    r.CurrentPage = page;
    r.PageSize = pageSize;
    r.TotalPages = pageSize > 0 ? static_cast<int32_t>((static_cast<int64_t>(count) + pageSize - 1) / pageSize) : 0;
    return r;
  }
};

}  // namespace publish::account

#include <functional>

namespace publish::account {

// How the SDK reports every operation, once: whether it succeeded, the code (a service code
// passed on unchanged, or one of the client's own) and the messages.
using QvResultCallback = std::function<void(bool succeeded, ErrorCode code, const std::vector<std::string>& messages)>;

}  // namespace publish::account
