// An off-screen picture that a camera draws into (a page's 3D preview). The renderer makes
// its GPU storage on first use and resizes it with the target; the user interface can show
// it, and ReadTarget reads it back as a Picture.
#pragma once

#include <algorithm>
#include <memory>

namespace tramvolta::platform {

class RenderTarget {
 public:
  static constexpr int kMaximumSide = 4096;

  RenderTarget(int width, int height) { Resize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Resize(int width, int height) {
    width_ = std::clamp(width, 1, kMaximumSide);
    height_ = std::clamp(height, 1, kMaximumSide);
  }

 private:
  int width_ = 1;
  int height_ = 1;
};

using RenderTargetRef = std::shared_ptr<RenderTarget>;

}  // namespace tramvolta::platform
