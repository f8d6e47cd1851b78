/*
 * Finds a routine by name without building a std::string, then lets its stored caller judge the
 * argument.
 */
#include "platform/core/message.h"

namespace tramvolta::platform {

bool RoutineTable::Call(Behaviour& target, std::string_view name, const MessageArg& arg) const {
  auto it = calls_.find(name);
  return it != calls_.end() && it->second(target, arg);
}

}  // namespace tramvolta::platform
