#include "ui/views/CItemView.h"

#include "data/CDatabase.h"

void CItemView::Set(const std::string& itemId) { item_ = CDatabase::Item().GetData(itemId); }
