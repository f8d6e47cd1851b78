// The holder of the playable heroes and hoverboards: it outlives every scene change and hands
// its two lists to the registry, where the shop, the hero page and the run find them.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace tramvolta {

class ListCharacterUse final : public platform::BehaviourOf<ListCharacterUse> {
 public:
  // The hero templates, in the order of their ids.
  std::vector<platform::ObjectHandle> listHeroUse;
  // The hoverboard templates, in the order of their ids.
  std::vector<platform::ObjectHandle> listSkisUse;

  static void DeclareFields(platform::FieldsOf<ListCharacterUse>& f) {
    f.Add("listHeroUse", &ListCharacterUse::listHeroUse)
        .Add("listSkisUse", &ListCharacterUse::listSkisUse);
  }

  void OnCreated() override;
  void OnStart() override;
};

}  // namespace tramvolta
