// The character holder: kept across scene changes, its lists registered once it runs.
#include "state/list_character_use.h"

#include "platform/core/scene_object.h"
#include "state/modules.h"

namespace tramvolta {

void ListCharacterUse::OnCreated() {
  // The hero and board models are copied from here for the whole process, not one scene.
  Object().SetPersistent(true);
}

void ListCharacterUse::OnStart() {
  Modules::listHeroUse = listHeroUse;
  Modules::listSkisUse = listSkisUse;
}

}  // namespace tramvolta
