// Shelf packing of glyphs into atlas pages.
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tramvolta::platform {
namespace {

// Empty pixels around every glyph, so that a drawer sampling between texels never picks up
// a neighbour's edge.
constexpr int kPadding = 1;
// A glyph may go on a shelf up to this much taller than itself; a taller shelf would waste
// the space above it, so a new shelf opens instead.
constexpr float kShelfSlack = 1.3f;

}  // namespace

GlyphAtlas::GlyphAtlas(GlyphAtlasSettings settings) : settings_(settings) {
  settings_.pageSize = std::clamp(settings_.pageSize, 16, 8192);
  settings_.maxPages = std::max(settings_.maxPages, 1);
  // A page's picture is copied, not moved, when the list grows: room for all of them up front.
  pages_.reserve(static_cast<std::size_t>(settings_.maxPages));
}

std::optional<AtlasRegion> GlyphAtlas::Allocate(int width, int height, AtlasPixels kind) {
  if (width <= 0 || height <= 0) return std::nullopt;
  if (width + 2 * kPadding > settings_.pageSize || height + 2 * kPadding > settings_.pageSize) {
    return std::nullopt;
  }
  const int channels = kind == AtlasPixels::colour ? 4 : 1;
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[i].picture.channels != channels) continue;
    if (auto region = AllocateOn(i, width, height)) return region;
  }
  // A page left empty by Clear may change kind, so that a cleared atlas is not held to the
  // mix of kinds it had before.
  for (int i = 0; i < PageCount(); ++i) {
    if (!pages_[i].shelves.empty()) continue;
    SetKind(pages_[i], kind);
    return AllocateOn(i, width, height);
  }
  if (PageCount() >= settings_.maxPages) return std::nullopt;
  AddPage(kind);
  return AllocateOn(PageCount() - 1, width, height);
}

std::optional<AtlasRegion> GlyphAtlas::AllocateOn(int pageIndex, int width, int height) {
  PageState& page = pages_[pageIndex];
  const int size = settings_.pageSize;
  const int w = width + kPadding;
  const int h = height + kPadding;
  // The lowest shelf that suits, so that shelves of one size of text stay together.
  Shelf* best = nullptr;
  for (Shelf& shelf : page.shelves) {
    const bool fits = shelf.height >= h && shelf.used + w <= size - kPadding;
    const bool snug = static_cast<float>(shelf.height) <= static_cast<float>(h) * kShelfSlack;
    if (fits && snug && (best == nullptr || shelf.height < best->height)) best = &shelf;
  }
  if (best == nullptr) {
    if (page.bottom + h > size - kPadding) return std::nullopt;
    page.shelves.push_back({page.bottom, h, kPadding});
    page.bottom += h;
    best = &page.shelves.back();
  }
  AtlasRegion region{pageIndex, best->used, best->y, width, height};
  best->used += w;
  return region;
}

void GlyphAtlas::AddPage(AtlasPixels kind) {
  PageState page;
  page.picture.name = "text-atlas-" + std::to_string(pages_.size());
  page.picture.width = settings_.pageSize;
  page.picture.height = settings_.pageSize;
  page.picture.channels = 0;  // so that SetKind fills it
  SetKind(page, kind);
  page.bottom = kPadding;
  pages_.push_back(std::move(page));
}

void GlyphAtlas::SetKind(PageState& page, AtlasPixels kind) {
  const int channels = kind == AtlasPixels::colour ? 4 : 1;
  if (page.picture.channels == channels) return;
  page.picture.channels = channels;
  // A fresh buffer rather than a resize: a page going from colour to coverage gives back
  // three quarters of its memory.
  std::vector<std::uint8_t>(static_cast<std::size_t>(settings_.pageSize) * settings_.pageSize *
                                static_cast<std::size_t>(channels),
                            0)
      .swap(page.picture.rgba);
  page.version = ++version_;
}

void GlyphAtlas::Write(const AtlasRegion& region, const std::uint8_t* rgba, int stride) {
  if (region.page < 0 || region.page >= PageCount()) return;
  PageState& page = pages_[region.page];
  const int size = settings_.pageSize;
  if (region.x < 0 || region.y < 0 || region.x + region.width > size ||
      region.y + region.height > size) {
    return;
  }
  const auto channels = static_cast<std::size_t>(page.picture.channels);
  for (int row = 0; row < region.height; ++row) {
    std::uint8_t* target = page.picture.rgba.data() +
                           (static_cast<std::size_t>(region.y + row) * size + region.x) * channels;
    const std::uint8_t* source = rgba + static_cast<std::size_t>(row) * stride;
    if (channels == 4) {
      std::memcpy(target, source, static_cast<std::size_t>(region.width) * 4);
    } else {
      for (int x = 0; x < region.width; ++x)
        target[x] = source[static_cast<std::size_t>(x) * 4 + 3];
    }
  }
  page.version = ++version_;
}

void GlyphAtlas::Clear() {
  for (PageState& page : pages_) {
    std::fill(page.picture.rgba.begin(), page.picture.rgba.end(), std::uint8_t{0});
    page.shelves.clear();
    page.bottom = kPadding;
    page.version = ++version_;
  }
  ++epoch_;
}

}  // namespace tramvolta::platform
