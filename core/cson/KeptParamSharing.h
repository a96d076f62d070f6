#pragma once
// Equal stored parameter objects kept once while a design table's part is read. Many rows of a
// table carry the same parameters (a stage's win and lose conditions, a reward, a buff's
// settings): while one of these is alive on a thread, a parameter whose bytes equal one kept
// before on that thread keeps no copy of its own, only a share of the first one's bytes. Each row
// still makes its own object from them when first read, so a write to one row's object is never
// seen through another row.
class KeptParamSharing {
 public:
  KeptParamSharing();
  ~KeptParamSharing();
  KeptParamSharing(const KeptParamSharing&) = delete;
  KeptParamSharing& operator=(const KeptParamSharing&) = delete;
};
