// Loaded resources (pictures, fonts, sound clips) are shared, immutable and named. Scene
// objects and the registry only refer to them.
#pragma once

#include <memory>
#include <string>

namespace tramvolta::platform {

struct Resource {
  std::string name;
  virtual ~Resource() = default;
};

struct Sprite : Resource {};
struct Font : Resource {};
struct AudioClip : Resource {};

template <class T>
using ResourceRef = std::shared_ptr<const T>;

// Behaviours of the user interface and audio that other layers refer to by type.
class Text;
class Image;
class AudioSource;

}  // namespace tramvolta::platform
