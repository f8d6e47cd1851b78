// The power-up model's set-up entries, looked up by hero body.
#include "state/item_add_hero.h"

namespace tramvolta {

const SetupItemBody* ItemAddHero::Find(std::string_view codeBody) const {
  for (const SetupItemBody& entry : setupItem) {
    if (entry.codeBody == codeBody) return &entry;
  }
  return nullptr;
}

}  // namespace tramvolta
