/*
 * Looks up the sprites once in Start, then lets Update turn elapsed level time into whole frames,
 * which ShowFrame wraps around the list and passes to the assigner.
 */
#include "ui/widgets/CUI_FrameAnimation_Atlas.h"

#include <cmath>

#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CUI_FrameAnimation_Atlas);

void CUI_FrameAnimation_Atlas::Start() {
  sprites.clear();
  for (const std::string& id : spriteIds) sprites.push_back(SpriteAtlas ? SpriteAtlas->GetSprite(id) : nullptr);
  lastUpdateTime = engine::Time::timeSinceLevelLoad();
  ShowFrame(0);
}

void CUI_FrameAnimation_Atlas::OnEnable() {
  if (resetTimeOnEnable) lastUpdateTime = engine::Time::timeSinceLevelLoad();
}

void CUI_FrameAnimation_Atlas::Update() {
  const float now = engine::Time::timeSinceLevelLoad();
  const float n = (now - lastUpdateTime) * FPS;
  if (!(n >= 1.0f)) return;
  const float whole = std::floor(n);
  // At 8 FPS, 0.3 s gives n = 2.4: two frames are stepped and 0.4 / 8 = 0.05 s is kept for the
  // next.
  lastUpdateTime = now - (n - whole) / FPS;
  ShowFrame(currentFrame + static_cast<int32_t>(whole));
}

void CUI_FrameAnimation_Atlas::ShowFrame(int32_t frame) {
  // Without frames there is nothing to show (the modulo would divide by zero).
  if (sprites.empty()) return;
  const int32_t count = static_cast<int32_t>(sprites.size());
  // The second modulo keeps negative frames in range: with 4 sprites, -1 becomes 3.
  currentFrame = ((frame % count) + count) % count;
  if (CUI_UGUIAtlasSpriteAssigner* assigner = SpriteAssigner.Get()) assigner->SetSprite(sprites[currentFrame]);
}
