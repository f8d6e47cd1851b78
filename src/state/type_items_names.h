// The names data files and dumps give the kinds of items and power-ups.
#pragma once

#include "platform/core/fields.h"
#include "state/modules_fields.h"

namespace tramvolta {

// Pairs the text name of each listed item kind with its TypeItems value. Each string repeats its
// enumerator letter for letter, "startTunner" and "endTunner" included, so renaming an enumerator
// here need not touch the string that data already uses.
inline const platform::EnumNames<TypeItems>& TypeItemsNames() {
  // Built on the first call and shared by later ones, so callers may keep the reference.
  static const platform::EnumNames<TypeItems> names{
      {"coin", TypeItems::coin},
      {"key", TypeItems::key},
      {"sneaker", TypeItems::sneaker},
      {"magnet", TypeItems::magnet},
      {"jetpack", TypeItems::jetpack},
      {"trampoline", TypeItems::trampoline},
      {"xpoint", TypeItems::xpoint},
      {"hoverboard", TypeItems::hoverboard},
      {"scoreBooster", TypeItems::scoreBooster},
      {"headStart", TypeItems::headStart},
      {"mysteryBox", TypeItems::mysteryBox},
      {"hoverbike", TypeItems::hoverbike},
      {"balloon", TypeItems::balloon},
      {"missions", TypeItems::missions},
      {"challenge", TypeItems::challenge},
      {"nextGate", TypeItems::nextGate},
      {"roadBonus", TypeItems::roadBonus},
      {"boxBonus", TypeItems::boxBonus},
      {"startTunner", TypeItems::startTunner},
      {"endTunner", TypeItems::endTunner},
  };
  return names;
}

}  // namespace tramvolta
