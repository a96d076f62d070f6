#pragma once
// One pool's carousel: a strip of cards (a billboard picture first when the pool has one, then the
// featured units, then the featured weapons) that pages one card at a time and wraps around at
// both ends. Cards stand ItemDistance apart along x; the strip itself slides so that the current
// card is centred. For a wrap only the first or the last card is moved beside the other end, so
// the slide always runs over one card distance. Card views are kept by card key between refills
// (a card shown again keeps its loaded picture) and idle views wait in one pool per kind.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/lottery/LotteryListItem.h"

namespace engine {
class Tween;
}
class IUI_Button;
class CL_LotteryPage;

class CL_LotteryList : public engine::MonoBehaviour {
 public:
  enum class ECardType : int32_t { BILLBOARD = 0, UNIT = 1, WEAPON = 2 };
  struct CardData {
    ECardType type = ECardType::UNIT;
    std::string id;             // picture id, unit id or weapon action id
    std::string textPictureId;  // the billboard's caption picture prefix
    bool operator==(const CardData&) const = default;
  };

  int32_t ordering = 0;
  // The page whose information switch says whether unit cards show the unit or its weapon.
  engine::Ref<CL_LotteryPage> LotteryPage;
  // True when the page shows unit cards' weapons (no page: the unit).
  bool WeaponInfo() const;
  float ItemDistance = 1800.0f;
  float AnimationTime = 0.5f;
  engine::Ref<engine::GameObject> BillboardViewPrefab, CharViewPrefab, WeaponViewPrefab;
  std::vector<engine::Ref<LotteryListItem>> lotteryItems;
  // Run by a billboard card's next button.
  std::function<void(IUI_Button*)> BillboardNextOnPressed;
  // Run before a unit card leaves for the unit's detail page (the page keeps its place).
  std::function<void()> BeforeUnitDetail;

  // Refills the carousel; afterwards card 0 is current.
  void Set(std::vector<CardData> cards);
  const std::vector<CardData>& Cards() const { return cards_; }

  // The raw index brought into 0..n-1.
  int32_t currentIndex() const;
  // Pages to v (one beyond either end wraps); nothing with fewer than two cards.
  void currentIndex(int32_t v);
  int32_t getCurrentIndexUnbounded() const { return _currentIndex; }
  engine::GameObject* currentItem() const;
  LotteryListItem* CurrentView() const;

  int32_t CurrentIndex() const { return currentIndex(); }
  // Pages to the card at the index; an index outside the cards changes nothing.
  void SetCurrent(int32_t index);
  // Pages by delta cards, wrapping around.
  void Move(int32_t delta);
  const CardData* Current() const;
  bool HasUnitCard() const;
  // The card's caption: the unit's or weapon's name, the billboard's text, or the id itself when
  // the tables do not know it.
  static std::string Caption(const CardData& card);

  // The strip's horizontal place (the carousel's own anchored x).
  float StripX() const;
  void StripX(float x);
  // Stops the strip's slide where it stands.
  void StopSlide();
  // Slides the strip to x over AnimationTime.
  void SlideTo(float x);
  bool Sliding() const;
  // The slot a card view stands in (its x over ItemDistance).
  float SlotOf(const LotteryListItem* view) const;

  // Shows or hides the current card's model: shown after the strip has rested 0.5 s (showWait)
  // or at once; hiding stops a pending show.
  void Show3D(bool show, bool showWait);
  // Turns every unit card to the unit or the weapon panel the page's information switch shows.
  void SwipeInfo(bool animated = true);

  LotteryListItem* GetFromPool(ECardType type);
  void ReleaseToPool(LotteryListItem* view);
  size_t PoolSize(ECardType type) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  using Key = std::pair<ECardType, std::string>;
  void Bind();
  void Place(LotteryListItem* view, int32_t slot);
  LotteryListItem* ViewAt(int32_t index) const;
  std::deque<engine::Ref<LotteryListItem>>& Pool(ECardType type);

  std::vector<CardData> cards_;
  std::map<Key, engine::Ref<LotteryListItem>> _viewMap;
  std::deque<engine::Ref<LotteryListItem>> _billboardPool, _charPool, _weaponPool;
  int32_t _currentIndex = 0;
  static engine::IEnumerator ShowChar3dOnPosReached(engine::Ref<CL_LotteryList> self, bool showWait);
  std::shared_ptr<engine::Tween> slide_;
  engine::Coroutine showChar3dOnPosReached;
  bool bound_ = false;
};
