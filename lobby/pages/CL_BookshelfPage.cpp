#include "lobby/pages/CL_BookshelfPage.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_BookshelfPage);
