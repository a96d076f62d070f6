#pragma once
// The base of the player-state parts kept in a local save file: the part holds its record through
// the save manager's operation of the record type, loads it once (the file, or Init's default),
// and writes it only when it was marked dirty.
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "player/CPlayerInfo.h"
#include "player/CSaveManager.h"

// What CPlayerInfo walks when it loads, saves or resets all saved parts.
class CPlayerInfo::LocalSaveBase {
 public:
  virtual ~LocalSaveBase() = default;
  virtual engine::IEnumerator Load() = 0;
  virtual engine::IEnumerator Save() = 0;
  // Holds Init's default record again, clean, as on a first start (another player's files were
  // dropped).
  virtual void ResetToDefault() = 0;

 protected:
  // The save manager of the running client; none without a global manager.
  static CSaveManager* CurrentSaveManager();
};

template <class T>
class CPlayerInfo::LocalSaveClass : public CPlayerInfo::LocalSaveBase {
 public:
  explicit LocalSaveClass(CPlayerInfo* owner) : PlayerInfo(owner) {}

  engine::IEnumerator Load() override { return LoadImpl(false); }
  // Reads the file again even when a record is held.
  engine::IEnumerator Reload() { return LoadImpl(true); }
  engine::IEnumerator Save() override {
    if (!_dirty) co_return;
    auto* op = Operation();
    if (!op) co_return;
    co_yield op->Save();
    OnSaved();
    _dirty = false;
  }
  void ResetToDefault() override {
    if (auto* op = Operation()) {
      op->Data = Init();
      OnReset();
    }
    _dirty = false;
  }
  void SetDirty() { _dirty = true; }
  bool IsDirty() const { return _dirty; }
  bool IsLoaded() const { return Data && manager_ && Data->Data != nullptr; }
  // The held record; valid once Load has ended.
  std::shared_ptr<T> GetRawData() const { return Data && manager_ ? Data->Data : nullptr; }
  std::string SaveFilePath() {
    auto* op = Operation();
    return op ? op->SaveFilePath() : std::string();
  }
  bool SaveExist() {
    auto* op = Operation();
    return op && op->FileExist();
  }

  virtual void OnLoaded() {}
  virtual void OnSaved() {}
  virtual std::shared_ptr<T> Init() { return std::make_shared<T>(); }

  CPlayerInfo* PlayerInfo;

 protected:
  // Called after ResetToDefault has put Init's record in place.
  virtual void OnReset() {}

  CSaveManager::SaveLoadOperation<T>* Operation() {
    if (!Data || !manager_) {
      CSaveManager* manager = CurrentSaveManager();
      if (!manager) return nullptr;
      manager_ = engine::Ref<CSaveManager>(manager);
      Data = manager->GetLoadOperation<T>();
    }
    return Data;
  }

  CSaveManager::SaveLoadOperation<T>* Data = nullptr;
  bool _dirty = false;

 private:
  engine::IEnumerator LoadImpl(bool reload) {
    auto* op = Operation();
    if (!op) co_return;
    const bool hadNone = !op->HasRecord();
    engine::IEnumerator read = reload ? op->ReLoad() : op->Load();
    co_yield read;
    if (!manager_) co_return;
    if (!op->HasRecord()) op->Data = Init();
    if (hadNone) OnLoaded();
    _dirty = false;
  }

  engine::Ref<CSaveManager> manager_;
};
