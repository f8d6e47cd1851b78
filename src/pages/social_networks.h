// The share service of the phone, reached through the platform's bridge to the operating
// system's own classes. The desktop has no such bridge: the share text is written to the log.
#pragma once

#include <string_view>

namespace tramvolta {

// Where the game's page in the application store is: the share text and the rate box's
// button both point there.
inline constexpr std::string_view kStorePageAddress =
    "https://play.google.com/store/apps/details?id=com.tramvolta.game";

class SocialNetworks {
 public:
  SocialNetworks() = delete;

  // The plug-in class that shares a text and the method that returns its sharer object.
  static constexpr std::string_view pluginClass = "com.myplugin.test.ShareClass";
  static constexpr std::string_view instanceMethod = "instance";
  static constexpr std::string_view shareMethod = "ShareOnClick";

  // Hands "title\nurl" to the share plug-in; nothing comes back.
  static void ShareURL(std::string_view title, std::string_view url);
  // Opens an address in the system's browser or store; the desktop writes it to the log.
  static void OpenURL(std::string_view url);
};

}  // namespace tramvolta
