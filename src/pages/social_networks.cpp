// The share and open-address stand-ins of the desktop build.
#include "pages/social_networks.h"

#include <string>

#include "platform/core/log.h"

namespace tramvolta {

void SocialNetworks::ShareURL(std::string_view title, std::string_view url) {
  std::string text(title);
  text += '\n';
  text += url;
  // The phone hands this to pluginClass's sharer; here the player's request is only noted.
  platform::Log::Debug("share (" + std::string(pluginClass) + "." + std::string(shareMethod) +
                       "): " + text);
}

void SocialNetworks::OpenURL(std::string_view url) {
  platform::Log::Debug("open address: " + std::string(url));
}

}  // namespace tramvolta
