#pragma once
// The registry of buff classes by type name, filled by one registration line beside each class:
//
//   CLIENT_REGISTER_BUFF(CB_Buff_Heal, "Heal");
//
// placed after the class in its header. CB_BuffFactory.cpp, which defines CB_Buff::Create,
// includes every buff header, so any program that can make a buff links every registration.
#include <memory>

#include "engine/base/FactoryRegistry.h"

class CB_Buff;

using CB_BuffFactoryRegistry = engine::FactoryRegistry<std::shared_ptr<CB_Buff>>;

CB_BuffFactoryRegistry& BuffFactory();

#define CLIENT_REGISTER_BUFF(Type, typeName) CLIENT_REGISTER_TYPE_AS(BuffFactory(), Type, typeName)
