// The behaviour types of the language list that scene files may name.
#include "content/behaviour_registry.h"
#include "localisation/button_language.h"
#include "localisation/message_list_language.h"

namespace tramvolta::content {

void RegisterLocalisationBehaviours(platform::BehaviourFactory& f) {
  f.Register<MessageListLanguage>("MessageListLanguage");
  f.Register<ButtonLanguage>("ButtonLanguage");
}

}  // namespace tramvolta::content
