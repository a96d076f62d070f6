#include "player/CSaveManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/CLog.h"
#include "core/crypto/CEncryption.h"
#include "core/cson/CSON.h"
#include "engine/app/Application.h"
#include "engine/app/AsyncFileWrite.h"
#include "engine/base/JsonUtility.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCategory = "CSaveManager";
// How long a load waits for its file within the frame before it waits frame by frame.
constexpr std::chrono::microseconds kInFrameReadWait{2000};

CSaveManager::PassPhraseSettings& PhraseState() {
  static CSaveManager::PassPhraseSettings settings;
  return settings;
}
const engine::ResetRegistry::Registration kReset_CSaveManager{"CSaveManager",
                                                 [] { PhraseState() = CSaveManager::PassPhraseSettings{}; }};

// The whole file as text, without a leading byte-order mark; false when it cannot be read.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  out = buffer.str();
  if (out.size() >= 3 && static_cast<unsigned char>(out[0]) == 0xEF && static_cast<unsigned char>(out[1]) == 0xBB &&
      static_cast<unsigned char>(out[2]) == 0xBF)
    out.erase(0, 3);
  return true;
}

// What the worker hands back: the text to parse (deciphered when it deciphered), or none.
struct ReadResult {
  std::optional<std::string> text;
};

}  // namespace

CSaveManager::PassPhraseSettings& CSaveManager::PassPhrases() { return PhraseState(); }

std::string CSaveManager::SaveFolder() { return (fs::path(engine::Application::persistentDataPath()) / "sv").string(); }

template <class T>
std::string CSaveManager::ToJson(const T& record) {
  return engine::JsonUtility::ToJson(record);
}

// ---- SaveLoadOperation ----

CSaveManager::SaveLoadOperationBase::SaveLoadOperationBase(CSaveManager* manager, std::string fileName)
    : saveManager(manager), fileName_(std::move(fileName)) {}

CSaveManager::SaveLoadOperationBase::~SaveLoadOperationBase() = default;

std::string CSaveManager::SaveLoadOperationBase::SaveFilePath() const {
  return (fs::path(SaveFolder()) / fileName_).string();
}

bool CSaveManager::SaveLoadOperationBase::FileExist() const {
  std::error_code ec;
  return fs::is_regular_file(SaveFilePath(), ec);
}

engine::IEnumerator CSaveManager::SaveLoadOperationBase::Load() {
  if (HasRecord()) co_return;
  co_yield ReLoad();
}

engine::IEnumerator CSaveManager::SaveLoadOperationBase::ReLoad() {
  const std::string path = SaveFilePath();
  if (!FileExist()) co_return;
  auto result = std::make_shared<ReadResult>();
  const std::string phrase = PassPhrase();
  auto job = engine::BackgroundWorker::Run([result, path, phrase] {
    std::string text;
    if (!ReadText(path, text)) return;
    // Plain JSON (as the plain writer leaves it) is read as it is: only text that deciphers is
    // replaced by its plain form.
    try {
      text = CEncryption::Decrypt(text, phrase);
    } catch (const std::exception&) {
    }
    result->text = std::move(text);
  });
  // A save file is small: it is usually read within a moment of this frame, which then goes on
  // instead of costing a frame per file (a login reads five of them one after another).
  job->WaitFor(kInFrameReadWait);
  while (!job->IsDone()) co_yield nullptr;
  if (!result->text || result->text->empty()) {
    DropRecord();
    onDisk_.reset();
    co_return;
  }
  std::string error;
  if (!ReadJson(*result->text, error)) {
    CLog::Error("The save file " + fileName_ + " cannot be read: " + error, kCategory);
    co_return;
  }
  // What the file holds, in the form a save would write it.
  onDisk_ = Remember(path, WriteJson());
}

namespace {

// The file's write time and size, or empty when it cannot be read.
std::string FileStamp(const std::string& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::string();
  const auto size = fs::file_size(path, ec);
  if (ec) return std::string();
  return std::to_string(time.time_since_epoch().count()) + "/" + std::to_string(size);
}

}  // namespace

std::optional<CSaveManager::SaveLoadOperationBase::OnDisk> CSaveManager::SaveLoadOperationBase::Remember(
    const std::string& path, std::string json) const {
  std::string stamp = FileStamp(path);
  if (stamp.empty()) return std::nullopt;
  return OnDisk{path, std::move(json), std::move(stamp)};
}

engine::IEnumerator CSaveManager::SaveLoadOperationBase::Save() {
  while (isSaving) co_yield nullptr;
  if (!HasRecord()) co_return;
  isSaving = true;
  const std::string path = SaveFilePath();
  // The record is the files' owner's: a write that would land after the folder became another
  // player's (ClaimFor deletes the files) is dropped.
  const std::string owner = CSaveManager::RecordedOwner();
  auto ownerChanged = [&owner] { return !owner.empty() && CSaveManager::RecordedOwner() != owner; };
  std::string json;
  std::string bytes;
  try {
    json = WriteJson();
    // Most saves after a login hand back what the file already holds: a write (with its flushes)
    // would change nothing on disk.
    if (onDisk_ && onDisk_->path == path && onDisk_->json == json && onDisk_->stamp == FileStamp(path)) {
      isSaving = false;
      co_return;
    }
    std::error_code ec;
    fs::create_directories(SaveFolder(), ec);
    bytes = CEncryption::Encrypt(json, PassPhrase());
  } catch (const std::exception& e) {
    lastWriteError_ = e.what();
    CLog::Error("The save file " + fileName_ + " cannot be written: " + lastWriteError_, kCategory);
    isSaving = false;
    co_return;
  }
  co_yield nullptr;
  onDisk_.reset();
  if (ownerChanged()) {
    CLog::Info("The save file " + fileName_ + " of another player is not written", kCategory);
    isSaving = false;
    co_return;
  }
  auto write = engine::AsyncFileWrite::Start(path, std::move(bytes));
  while (!write->IsDone()) co_yield nullptr;
  if (ownerChanged()) {
    // The folder changed hands while the file was written: what landed is not the new owner's.
    std::error_code ec;
    fs::remove(path, ec);
    CLog::Info("The save file " + fileName_ + " of another player is removed", kCategory);
    isSaving = false;
    co_return;
  }
  if (write->Failed()) {
    lastWriteError_ = write->Error();
    CLog::Error("The save file " + fileName_ + " cannot be written: " + lastWriteError_, kCategory);
  } else {
    lastWriteError_.clear();
    onDisk_ = Remember(path, std::move(json));
  }
  isSaving = false;
  co_yield nullptr;
}

template <class T>
std::string CSaveManager::SaveLoadOperation<T>::WriteJson() const {
  return Data ? CSaveManager::ToJson(*Data) : std::string();
}

template <class T>
bool CSaveManager::SaveLoadOperation<T>::ReadJson(const std::string& text, std::string& error) {
  try {
    CSON::CSONPtr cson = CSON::FromJSON(std::string_view(text));
    if (!cson) {
      DropRecord();
      return true;
    }
    auto record = std::make_shared<T>();
    CSON::ToObject(*cson, *record);
    Data = std::move(record);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

template class CSaveManager::SaveLoadOperation<CSaveManager::TeamFormation_SaveFile>;
template class CSaveManager::SaveLoadOperation<CSaveManager::Inventory_SaveFile>;
template class CSaveManager::SaveLoadOperation<CSaveManager::UnitInventory_SaveFile>;
template class CSaveManager::SaveLoadOperation<CSaveManager::WeaponInventory_SaveFile>;
template class CSaveManager::SaveLoadOperation<CSaveManager::Forge_SaveFile>;
template std::string CSaveManager::ToJson(const TeamFormation_SaveFile&);
template std::string CSaveManager::ToJson(const Inventory_SaveFile&);
template std::string CSaveManager::ToJson(const UnitInventory_SaveFile&);
template std::string CSaveManager::ToJson(const WeaponInventory_SaveFile&);
template std::string CSaveManager::ToJson(const Forge_SaveFile&);

// ---- the manager ----

namespace {

template <class T>
bool WritePlain(const CSaveFile& record, std::string& json) {
  if (auto* r = dynamic_cast<const T*>(&record)) {
    json = CSaveManager::ToJson(*r);
    return true;
  }
  return false;
}

}  // namespace

engine::IEnumerator CSaveManager::Save(std::shared_ptr<CSaveFile> record) {
  if (!record) co_return;
  std::string json;
  if (!WritePlain<TeamFormation_SaveFile>(*record, json) && !WritePlain<Inventory_SaveFile>(*record, json) &&
      !WritePlain<UnitInventory_SaveFile>(*record, json) && !WritePlain<WeaponInventory_SaveFile>(*record, json) &&
      !WritePlain<Forge_SaveFile>(*record, json)) {
    CLog::Error("Not a save record: " + record->GetFileName(), kCategory);
    co_return;
  }
  std::error_code ec;
  fs::create_directories(SaveFolder(), ec);
  std::string error;
  if (!engine::AsyncFileWrite::WriteNow((fs::path(SaveFolder()) / record->GetFileName()).string(), json + "\n", error))
    throw std::runtime_error("The save file " + record->GetFileName() + " cannot be written: " + error);
}

void CSaveManager::DeleteAll() {
  std::error_code ec;
  const fs::path folder(SaveFolder());
  if (!fs::is_directory(folder, ec)) return;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (!entry.is_directory(ec)) fs::remove(entry.path(), ec);
  fs::remove(folder, ec);
}

std::string CSaveManager::RecordedOwner() {
  std::string text;
  if (!ReadText((fs::path(SaveFolder()) / kOwnerFileName).string(), text)) return std::string();
  return text;
}

bool CSaveManager::ClaimFor(const std::string& playerId) {
  if (playerId.empty()) return false;
  // Most replies name the same player again: the file is read once per player and folder.
  const std::string folder = SaveFolder();
  if (claimedFor_ == playerId && claimedFolder_ == folder && fs::exists(fs::path(folder) / kOwnerFileName)) return false;
  const std::string owner = RecordedOwner();
  if (owner == playerId) {
    claimedFor_ = playerId;
    claimedFolder_ = folder;
    return false;
  }
  // Files without a recorded owner came from before owners were recorded: they are taken to be
  // this player's, since there is no one else they could be checked against.
  const bool other = !owner.empty();
  if (other) {
    CLog::Info("The save files belong to another player; they are deleted", kCategory);
    DeleteAll();
    for (auto& [type, operation] : allCachedSave) operation->DropRecord();
  }
  std::error_code ec;
  fs::create_directories(SaveFolder(), ec);
  std::string error;
  if (!engine::AsyncFileWrite::WriteNow((fs::path(SaveFolder()) / kOwnerFileName).string(), playerId, error))
    CLog::Error("The owner of the save files cannot be recorded: " + error, kCategory);
  claimedFor_ = playerId;
  claimedFolder_ = folder;
  return other;
}
