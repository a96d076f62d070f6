#include "battle/input/CBUI_AreaPreviewManager.h"

#include <algorithm>

void CBUI_AreaPreviewManager::AddPreviewer(IAreaPreviewer* previewer) { previewers.push_back(previewer); }

void CBUI_AreaPreviewManager::RemovePreviewer(IAreaPreviewer* previewer) {
  auto it = std::find(previewers.begin(), previewers.end(), previewer);
  if (it != previewers.end()) previewers.erase(it);
}

// A previewer may remove itself (or another) while it is called: the walk is over a copy, and a
// previewer that is gone by the time its turn comes is skipped.
void CBUI_AreaPreviewManager::OnPreview(CB_UnitObject* unit, CGridVector position) {
  const std::vector<IAreaPreviewer*> walk = previewers;
  for (IAreaPreviewer* previewer : walk)
    if (previewer && std::find(previewers.begin(), previewers.end(), previewer) != previewers.end())
      previewer->OnPreview(unit, position);
}

void CBUI_AreaPreviewManager::OnCancelPreview() {
  const std::vector<IAreaPreviewer*> walk = previewers;
  for (IAreaPreviewer* previewer : walk)
    if (previewer && std::find(previewers.begin(), previewers.end(), previewer) != previewers.end())
      previewer->OnCancelPreview();
}
