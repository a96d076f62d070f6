/*
 * Writes a furnace level into its row's header through a localized format; the text is looked up
 * on the child "Label" at first use and kept, and a header without one shows nothing.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListItem_ForgeLevel.h"

#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListItem_ForgeLevel);

void CL_ForgeRequest_ItemListItem_ForgeLevel::SetLevel(int32_t level) {
  if (!LevelText)
    if (engine::Transform* t = transform()->Find("Label")) LevelText = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Text* t = LevelText.Get()) t->text(CLocalizationManager::GetFormattedString("Lobby.Forge.ForgeListLevel", {level}));
}
