// Loaded resources (pictures, sprites, fonts, sound clips) are shared, immutable and named.
// Scene objects and the registry only refer to them; the services that use them (drawing,
// text, audio) keep their own device copies keyed by the resource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tramvolta::platform {

struct Resource {
  std::string name;
  virtual ~Resource() = default;
};

template <class T>
using ResourceRef = std::shared_ptr<const T>;

// Decoded pixels, 8-bit RGBA, rows from the top.
struct Picture : Resource {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × channels bytes
  // 4 for RGBA; 1 for a coverage mask (the glyph atlas's grey pages), drawn as white with
  // the byte as its alpha.
  int channels = 4;
};

// A region of a picture, in pixels from its top-left corner.
struct Sprite : Resource {
  ResourceRef<Picture> picture;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// A font face in a file; the text service loads and caches it.
struct Font : Resource {
  std::string file;
  int faceIndex = 0;
};

// PCM samples, 16-bit signed, interleaved when there is more than one channel.
struct AudioClip : Resource {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;

  float Length() const {
    if (sampleRate <= 0 || channels <= 0) return 0;
    // Whole frames only: a trailing part of a frame is not played.
    std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    return static_cast<float>(frames) / static_cast<float>(sampleRate);
  }
};

// Behaviours of the user interface and audio that other layers refer to by type.
class Text;
class Image;
class AudioSource;

}  // namespace tramvolta::platform
