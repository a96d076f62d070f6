/*
 * Keeps account values in the engine's key-value store and in a mirror in memory, and saves the
 * mirror as an encrypted, hashed file. Setters write the store and the mirror together, while
 * getters read the store alone. Save turns the whole mirror into JSON, hashes and encrypts it, and
 * puts the result into four store entries and the file. Loading goes from LoadFileSave to
 * LoadSave, which either replays the file through the setters or falls back to LoadFromPrefs,
 * which refills only the mirror. A former cipher has to be set before loading, since that is when
 * old data is opened and written again under the install key.
 */
#include "publish/account/QvPrefs.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>
#include <openssl/sha.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/crypto/Base64.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/ResetRegistry.h"
#include "publish/account/SimplerAES.h"

// The former shared key and vector of the saves (Base64), supplied with the application by the
// build; empty: this installation has no saves from before the per-install key.
#ifndef CLIENT_ACCOUNT_LEGACY_KEY
#define CLIENT_ACCOUNT_LEGACY_KEY ""
#endif
#ifndef CLIENT_ACCOUNT_LEGACY_IV
#define CLIENT_ACCOUNT_LEGACY_IV ""
#endif

namespace publish::account {

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

// Texts in the key-value store are written as this prefix and the cipher text; a text without
// it was written in clear by an earlier version and is encrypted on first read.
constexpr std::string_view kSealed = "qv1:";
// 4 shifted left by 20 is 4,194,304 bytes, the largest save file LoadFileSave will read into
// memory.
constexpr size_t kMaxFileBytes = 4u << 20;

// The state shared by the static methods. An empty cipher means that the key has not been loaded
// yet in this run, and an empty legacy means that there is no former key to try.
struct Store {
  std::string saveId = "0";
  std::string environment;
  QvPrefs::QvPrefsSaveData mirror;
  std::optional<SimplerAES> cipher;
  std::optional<SimplerAES> legacy;
};
// A local static is built on first use, so it is ready even if another file's static initializer
// gets here first.
Store& S() {
  static Store s;
  return s;
}
// A reset replaces the whole state, including the cached cipher, so the next Cipher() call reads
// the key file again.
const engine::ResetRegistry::Registration kReset_QvPrefs{"QvPrefs", [] { S() = Store{}; }};

// Names one of the four save entries, for example 0_QvPrefs.SaveData.Hash for save id 0.
std::string Entry(const char* field) { return S().saveId + "_QvPrefs.SaveData." + field; }

// The per-install key file beside the save file: Base64 of the key and the vector. It lives with
// the save it opens, so that losing the key-value store loses neither; only the owner may read it.
fs::path KeyFilePath() { return fs::path(QvPrefs::SaveFilePath()).parent_path() / QvPrefs::KeyFileName; }

// Returns an empty vector for a missing, oversized or malformed file; checking the length of the
// decoded bytes is left to Cipher().
std::vector<uint8_t> ReadKeyFile() {
  std::error_code ec;
  const fs::path path = KeyFilePath();
  // A 32-byte key and a 16-byte vector make 48 bytes, or 64 Base64 characters, so 256 leaves ample
  // room. If the size cannot be read, file_size returns the largest possible value and the file is
  // turned down here too.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > 256) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  try {
    return base64::Decode(text);
  } catch (const base64::FormatError&) {
    return {};
  }
}

// Written beside and renamed over, created readable and writable by the owner alone.
bool WriteKeyFile(const std::vector<uint8_t>& raw) {
  std::error_code ec;
  const fs::path path = KeyFilePath();
  fs::create_directories(path.parent_path(), ec);
  const std::string temp = path.string() + ".tmp";
  // The mode given here applies only when the file is created. A temp file left from an earlier
  // run would keep its own mode, which is why fchmod sets it again before any key byte is written.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = base64::Encode(raw);
  // The steps run left to right and stop at the first failure. The fsync puts the bytes on disk
  // before the rename gives them their final name, and a short write counts as a failure.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) fs::rename(temp, path, ec);
  // On failure the temp file is removed and any key file already in place is left as it was.
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Looks for a key in the key-value store, in the protected entry first and in the plain one only
// if that is absent. The result may be empty or of the wrong length, and the caller checks it.
std::vector<uint8_t> StoredKey() {
  std::string text;
  if (PlayerPrefs::HasProtectedKey(QvPrefs::kInstallKeyEntry)) text = PlayerPrefs::GetProtectedString(QvPrefs::kInstallKeyEntry);
  else if (PlayerPrefs::HasKey(QvPrefs::kInstallKeyEntry)) text = PlayerPrefs::GetString(QvPrefs::kInstallKeyEntry);
  if (text.empty()) return {};
  try {
    return base64::Decode(text);
  } catch (const base64::FormatError&) {
    return {};
  }
}

// Called only once the key file has been written, since until then these entries may hold the only
// copy of the key.
void ForgetStoredKey() {
  PlayerPrefs::DeleteProtectedKey(QvPrefs::kInstallKeyEntry);
  PlayerPrefs::DeleteKey(QvPrefs::kInstallKeyEntry);
  PlayerPrefs::Save();
}

// The per-install cipher: its key and vector come from the key file, made on first use. A key an
// earlier version kept in the key-value store moves into the file.
const SimplerAES& Cipher() {
  // Loaded once and then kept. The order is key file, then store entry, then fresh random bytes,
  // and whatever did not come from the file is written to it before use.
  auto& s = S();
  if (s.cipher) return *s.cipher;
  constexpr size_t kRawSize = SimplerAES::kKeySize + SimplerAES::kIvSize;
  std::vector<uint8_t> raw = ReadKeyFile();
  if (raw.size() != kRawSize) {
    std::error_code ec;
    // Logged only if a file is there but unusable. On a first run there is none, and making a key
    // is normal.
    if (fs::exists(KeyFilePath(), ec)) engine::Debug::LogError("The credential store's key file was unreadable");
    raw = StoredKey();
    if (raw.size() != kRawSize) {
      raw.assign(kRawSize, 0);
      // RAND_bytes reports success with exactly 1. On anything else the exception leaves s.cipher
      // empty, so nothing is encrypted with the zero-filled buffer.
      if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("no secure random source");
    }
    if (WriteKeyFile(raw)) {
      ForgetStoredKey();
    } else {
      // No writable folder: the key-value store keeps the key, so this run's values stay readable.
      engine::Debug::LogError("The credential store's key file could not be written");
      // On the next run ReadKeyFile comes back empty, StoredKey finds this entry, and writing the
      // file is tried again.
      PlayerPrefs::SetProtectedString(QvPrefs::kInstallKeyEntry, base64::Encode(raw));
      PlayerPrefs::Save();
    }
  }
  std::array<uint8_t, SimplerAES::kKeySize> key{};
  std::array<uint8_t, SimplerAES::kIvSize> iv{};
  // The raw bytes are the key followed directly by the vector. Changing this order would make
  // existing saves unreadable.
  std::copy_n(raw.begin(), key.size(), key.begin());
  std::copy_n(raw.begin() + key.size(), iv.size(), iv.begin());
  s.cipher.emplace(key, iv);
  return *s.cipher;
}

// Accepts a text only if all of it is a number: 12x stops after two characters and gives 0, as do
// an empty text and a value out of range. LoadSave uses this for timestamps, so an unreadable one
// counts as the oldest.
int64_t ParseInt64(const std::string& text) {
  try {
    size_t used = 0;
    int64_t v = std::stoll(text, &used);
    return used == text.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// The plain save of an encrypted Data text whose hash must match; legacy tells whether it came
// from the former shared key.
std::optional<std::string> OpenSave(const std::string& data, const std::string& hash, bool* legacy) {
  *legacy = false;
  // The hash is taken over the plain text, so text decrypted with the wrong key is rejected even
  // if the decryption itself reports success.
  if (auto plain = Cipher().Decrypt(data); plain && QvPrefs::SHA1Hash(*plain) == hash) return plain;
  if (S().legacy)
    if (auto plain = S().legacy->Decrypt(data); plain && QvPrefs::SHA1Hash(*plain) == hash) {
      *legacy = true;
      return plain;
    }
  return std::nullopt;
}

}  // namespace

const std::string& QvPrefs::SaveId() { return S().saveId; }
const std::string& QvPrefs::Environment() { return S().environment; }
void QvPrefs::Environment(std::string environment) { S().environment = std::move(environment); }
const QvPrefs::QvPrefsSaveData& QvPrefs::SaveData() { return S().mirror; }

void QvPrefs::SetLegacyCipher(std::string key32, std::string iv16) {
  // A wrong length drops a former cipher set earlier instead of keeping it.
  if (key32.size() != SimplerAES::kKeySize || iv16.size() != SimplerAES::kIvSize) {
    S().legacy.reset();
    return;
  }
  std::array<uint8_t, SimplerAES::kKeySize> key{};
  std::array<uint8_t, SimplerAES::kIvSize> iv{};
  std::copy(key32.begin(), key32.end(), key.begin());
  std::copy(iv16.begin(), iv16.end(), iv.begin());
  S().legacy.emplace(key, iv);
}

void QvPrefs::UseConfiguredLegacyCipher() {
  const std::string_view key64 = CLIENT_ACCOUNT_LEGACY_KEY, iv64 = CLIENT_ACCOUNT_LEGACY_IV;
  if (key64.empty() && iv64.empty()) return;
  std::vector<uint8_t> key, iv;
  try {
    key = base64::Decode(std::string(key64));
    iv = base64::Decode(std::string(iv64));
  } catch (const base64::FormatError&) {
    // Emptying the key makes the length check below fail, so malformed Base64 and a wrong length
    // end in the same error message.
    key.clear();
  }
  if (key.size() != SimplerAES::kKeySize || iv.size() != SimplerAES::kIvSize) {
    engine::Debug::LogError("The configured former key of the credential store is not a 32-byte key and a 16-byte vector");
    return;
  }
  SetLegacyCipher(std::string(key.begin(), key.end()), std::string(iv.begin(), iv.end()));
}

// Environment live, category Login and key Token give live_Login_Token. The environment is read at
// each call, so changing it later makes values stored before unreachable under the new names.
std::string QvPrefs::FullKey(std::string_view category, std::string_view key) {
  std::string out = S().environment;
  out += '_';
  out += category;
  out += '_';
  out += key;
  return out;
}

void QvPrefs::SetInt(const std::string& fullKey, int32_t value) {
  PlayerPrefs::SetInt(fullKey, value);
  S().mirror.IntMap[fullKey] = value;
}

void QvPrefs::SetFloat(const std::string& fullKey, float value) {
  PlayerPrefs::SetFloat(fullKey, value);
  S().mirror.FloatMap[fullKey] = value;
}

void QvPrefs::SetString(const std::string& fullKey, const std::optional<std::string>& value) {
  // A null is stored as an empty text, while an empty string is stored as the prefix and its
  // cipher text. That keeps the two apart when GetString reads them back. The mirror holds the
  // plain value, because GetSave encrypts the mirror as a whole.
  PlayerPrefs::SetString(fullKey, value ? std::string(kSealed) + Encrypt(*value) : std::string());
  S().mirror.StringMap[fullKey] = value;
}

// Read from the key-value store and not from the mirror, as are the other getters.
int32_t QvPrefs::GetInt(const std::string& fullKey, int32_t defaultValue) { return PlayerPrefs::GetInt(fullKey, defaultValue); }
float QvPrefs::GetFloat(const std::string& fullKey, float defaultValue) { return PlayerPrefs::GetFloat(fullKey, defaultValue); }

// Stored as decimal text, since SetPrefs passes 64-bit values to SetString. A missing value,
// trailing characters or an overflow give the default.
int64_t QvPrefs::GetInt64(const std::string& fullKey, int64_t defaultValue) {
  auto text = GetString(fullKey);
  if (!text) return defaultValue;
  try {
    size_t used = 0;
    int64_t v = std::stoll(*text, &used);
    return used == text->size() ? v : defaultValue;
  } catch (const std::exception&) {
    return defaultValue;
  }
}

std::optional<std::string> QvPrefs::GetString(const std::string& fullKey) {
  if (!PlayerPrefs::HasKey(fullKey)) return std::nullopt;
  std::string raw = PlayerPrefs::GetString(fullKey);
  if (raw.empty()) return std::nullopt;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (raw.rfind(kSealed, 0) != 0) {
    // Written in clear by an earlier version: seal it now.
    PlayerPrefs::SetString(fullKey, std::string(kSealed) + Encrypt(raw));
    return raw;
  }
  std::string_view sealed = std::string_view(raw).substr(kSealed.size());
  if (auto plain = Cipher().Decrypt(sealed)) return plain;
  if (S().legacy)
    if (auto plain = S().legacy->Decrypt(sealed)) {
      // Sealed again under the install key, so the next read succeeds at the first attempt.
      PlayerPrefs::SetString(fullKey, std::string(kSealed) + Encrypt(*plain));
      return plain;
    }
  engine::Debug::LogError("A stored account value could not be read: " + fullKey);
  return std::nullopt;
}

void QvPrefs::Unsupported(const char* what, const std::string& fullKey, const char* typeName) {
  engine::Debug::LogError(std::string("Failed to ") + what + " device prefs " + fullKey + "! Unsupported type: " + typeName);
}

bool QvPrefs::HasPrefs(const std::string& fullKey) { return PlayerPrefs::HasKey(fullKey); }

// The key does not tell the type of its value, so it is erased from all three maps. One left
// behind would return with the next save and restore.
void QvPrefs::DeletePrefs(const std::string& fullKey) {
  PlayerPrefs::DeleteKey(fullKey);
  S().mirror.IntMap.erase(fullKey);
  S().mirror.FloatMap.erase(fullKey);
  S().mirror.StringMap.erase(fullKey);
}

void QvPrefs::DeleteAllPrefs() {
  PlayerPrefs::DeleteAll();
  S().mirror = {};
  // The install key is a protected entry and stays, so the credential file written under it can
  // still be read.
}

std::string QvPrefs::Encrypt(std::string_view text) { return Cipher().Encrypt(text); }
std::optional<std::string> QvPrefs::Decrypt(std::string_view text) { return Cipher().Decrypt(text); }

// Gives the 20 digest bytes as 40 upper-case hex digits; byte 0xAF becomes AF. Stored hashes are
// compared as text, so the case must not change.
std::string QvPrefs::SHA1Hash(std::string_view text) {
  unsigned char d[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : d) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Empties the mirror only; stored values, the save file and the ciphers stay.
void QvPrefs::Init() { S().mirror = {}; }

// The maps are sorted and the section order is fixed, so equal mirrors give equal text and equal
// hashes. LoadSave relies on this to see that the file and the store hold the same save.
std::string QvPrefs::ToJson(const QvPrefsSaveData& data) {
  nlohmann::ordered_json j;
  // Created up front so that an empty map is written as {} and not left out.
  j["IntMap"] = nlohmann::ordered_json::object();
  j["FloatMap"] = nlohmann::ordered_json::object();
  j["StringMap"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : data.IntMap) j["IntMap"][k] = v;
  for (const auto& [k, v] : data.FloatMap) j["FloatMap"][k] = v;
  for (const auto& [k, v] : data.StringMap) j["StringMap"][k] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json();
  return j.dump();
}

// Gives nothing only if the text is not a JSON object. A missing section leaves its map empty, and
// an entry of the wrong kind is skipped without losing the others. A null in StringMap is kept as
// a key without a value.
std::optional<QvPrefs::QvPrefsSaveData> QvPrefs::SaveDataFromJson(std::string_view json) {
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  QvPrefsSaveData out;
  auto section = [&](const char* name) -> const nlohmann::json* {
    auto it = j.find(name);
    return it != j.end() && it->is_object() ? &*it : nullptr;
  };
  if (auto* m = section("IntMap"))
    for (const auto& [k, v] : m->items())
      if (v.is_number_integer()) out.IntMap[k] = static_cast<int32_t>(v.get<int64_t>());
  if (auto* m = section("FloatMap"))
    for (const auto& [k, v] : m->items())
      if (v.is_number()) out.FloatMap[k] = v.get<float>();
  if (auto* m = section("StringMap"))
    for (const auto& [k, v] : m->items()) {
      if (v.is_string()) out.StringMap[k] = v.get<std::string>();
      else if (v.is_null()) out.StringMap[k] = std::nullopt;
    }
  return out;
}

std::string QvPrefs::SaveFilePath() {
  return (fs::path(engine::Application::persistentDataPath()) / "Saves" / S().saveId / SaveFileName).string();
}

// Encrypts once and hands the same wrapper to the store entries and to the caller, so after a
// complete save both hold the same hash, time and cipher text.
QvPrefs::QvPrefsSaveWrapper QvPrefs::GetSave() {
  std::string plain = ToJson(S().mirror);
  int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  QvPrefsSaveWrapper w{SHA1Hash(plain), std::to_string(now), SaveVersion, Encrypt(plain)};
  PlayerPrefs::SetString(Entry("Hash"), w.Hash);
  PlayerPrefs::SetString(Entry("Timestamp"), w.Timestamp);
  PlayerPrefs::SetString(Entry("Version"), w.Version);
  PlayerPrefs::SetString(Entry("Data"), w.Data);
  return w;
}

void QvPrefs::Save() {
  PlayerPrefs::Save();
  SaveToFile();
}

void QvPrefs::SaveToFile() {
  const std::string path = SaveFilePath();
  // Runs before any file work, so the four store entries are updated even if writing the file
  // fails.
  QvPrefsSaveWrapper w = GetSave();
  try {
    fs::create_directories(fs::path(path).parent_path());
    nlohmann::ordered_json j;
    j["Hash"] = w.Hash;
    j["Timestamp"] = w.Timestamp;
    j["Version"] = w.Version;
    j["Data"] = w.Data;
    // Written beside and renamed over, so a crash never leaves half a file.
    const std::string temp = path + ".tmp";
    {
      // The inner block closes the stream before the rename. The flush reports write errors that
      // would otherwise surface only in the destructor, where they would be lost.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << j.dump();
      if (!out.flush()) throw std::runtime_error("write failed");
    }
    fs::rename(temp, path);
    engine::Debug::LogWarning("Saved to " + path);
  } catch (const std::exception& e) {
    engine::Debug::LogError("Failed to save to file at " + path + ": " + e.what());
  }
}

// A missing or unreadable file is not fatal: both cases continue with the copy in the key-value
// store.
void QvPrefs::LoadFileSave() {
  const std::string path = SaveFilePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    LoadFromPrefs();
    return;
  }
  std::optional<QvPrefsSaveWrapper> wrapper;
  try {
    if (fs::file_size(path) > kMaxFileBytes) throw std::runtime_error("file too large");
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    auto field = [&](const char* name) {
      // parse was told not to throw, so broken JSON arrives as a discarded value and is turned
      // into an exception here, like a missing or non-text field.
      if (j.is_discarded() || !j.is_object() || !j.contains(name) || !j[name].is_string())
        throw std::runtime_error(std::string("no ") + name);
      return j[name].get<std::string>();
    };
    wrapper = QvPrefsSaveWrapper{field("Hash"), field("Timestamp"), field("Version"), field("Data")};
  } catch (const std::exception& e) {
    engine::Debug::LogError("Failed to load save from file at " + path + ": " + e.what());
    LoadFromPrefs();
    return;
  }
  if (LoadSave(wrapper))
    engine::Debug::LogWarning("Loaded save from " + path);
  else
    engine::Debug::LogWarning("Skipped save loading from" + path);
}

// Returns true only if the file's values were taken over; otherwise the mirror comes from the
// store entries.
bool QvPrefs::LoadSave(const std::optional<QvPrefsSaveWrapper>& wrapper) {
  const std::string storedHash = PlayerPrefs::GetString(Entry("Hash"));
  const int64_t storedTime = ParseInt64(PlayerPrefs::GetString(Entry("Timestamp")));
  // The file wins only if its content differs and it is strictly newer. After a normal save the
  // hashes match and the store is used. If the store was lost, its time reads as 0, so a file
  // stamped 1700000000 is restored.
  if (wrapper && wrapper->Hash != storedHash && storedTime < ParseInt64(wrapper->Timestamp)) {
    engine::Debug::LogWarning("Loading save from file");
    bool legacy = false;
    std::optional<QvPrefsSaveData> data;
    if (auto plain = OpenSave(wrapper->Data, wrapper->Hash, &legacy)) data = SaveDataFromJson(*plain);
    if (data) {
      // Each value passes through the setters, which fill the store and the mirror and seal texts
      // under the install key.
      for (const auto& [k, v] : data->FloatMap) SetPrefs(k, v);
      for (const auto& [k, v] : data->IntMap) SetPrefs(k, v);
      for (const auto& [k, v] : data->StringMap) SetPrefs(k, v);
      // Has to wait until all three maps are in, because Save writes the entire mirror.
      if (legacy) Save();  // written again under the install key
      return true;
    }
    engine::Debug::LogError("Failed to load save from file");
  }
  LoadFromPrefs();
  return false;
}

void QvPrefs::LoadFromPrefs() {
  engine::Debug::LogWarning("Loading save from prefs");
  const std::string data = PlayerPrefs::GetString(Entry("Data"));
  if (data.empty()) {
    engine::Debug::LogWarning("No previous save data found");
    return;
  }
  bool legacy = false;
  std::optional<QvPrefsSaveData> record;
  if (auto plain = OpenSave(data, PlayerPrefs::GetString(Entry("Hash")), &legacy)) record = SaveDataFromJson(*plain);
  if (!record) {
    engine::Debug::LogError("Failed to load save from prefs");
    return;
  }
  // Only the mirror is replaced. The single values already sit in the key-value store this record
  // was read from.
  S().mirror = std::move(*record);
  if (legacy) Save();
}

}  // namespace publish::account
