// A user interface to draw in the tests of the interface pass: a world, its interface on a
// screen of a chosen size, a canvas, and labels and images placed from the canvas's
// bottom-left corner.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/text/text_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"
#include "platform/ui_render/ui_renderer.h"

namespace tramvolta::platform::ui_render_test {

// The game's eleven languages: the tag the text service knows and the language's own name.
struct LanguageName {
  const char* language;
  const char* name;
};
inline constexpr LanguageName kLanguages[] = {
    {"en", "English"}, {"ru", "Русский"},   {"fr", "Français"},   {"de", "Deutsche"},
    {"es", "Español"}, {"pt", "Português"}, {"ar", "عربى"},       {"ja", "日本語"},
    {"ko", "한국어"},  {"zh-Hans", "中文"}, {"vi", "Tiếng Việt"},
};

class UiRenderScene {
 public:
  explicit UiRenderScene(TextSystem& text, Vector2 screen = {480, 800})
      : ui(world, screen), renderer(ui, text) {
    canvas = &world.CreateObject("Canvas");
    canvas->AddBehaviour<Canvas>();
    canvas->AddBehaviour<RectTransform>();
  }

  // An element at `x`, `y` (its bottom-left corner) from its parent's bottom-left corner.
  SceneObject& Box(const std::string& name, float x, float y, float width, float height,
                   SceneObject* parent = nullptr) {
    SceneObject& box = world.CreateObject(name, parent != nullptr ? parent : canvas);
    RectTransform& rt = box.AddBehaviour<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {width, height};
    return box;
  }
  Image& AddImage(float x, float y, float width, float height, const Colour& colour,
                  SceneObject* parent = nullptr) {
    Image& image = Box("Image", x, y, width, height, parent).AddBehaviour<Image>();
    image.colour = colour;
    return image;
  }
  Text& AddLabel(const std::string& string, float x, float y, float width, float height,
                 int size = 32) {
    Text& label = Box("Label", x, y, width, height).AddBehaviour<Text>();
    label.text = string;
    label.fontSize = size;
    return label;
  }

  World world;
  UserInterface ui;
  UiRenderer renderer;
  SceneObject* canvas = nullptr;
};

}  // namespace tramvolta::platform::ui_render_test
