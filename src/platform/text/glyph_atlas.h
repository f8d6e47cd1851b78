// The pictures that rasterised glyphs are packed into, for the drawer to upload as textures.
// Pages are square and of one of two kinds: a coverage page holds plain glyphs as one byte a
// pixel (drawn as white with that coverage as alpha, to be tinted), a quarter of what RGBA
// costs; a colour page holds colour glyphs (emoji) as RGBA with straight alpha.
//
// The drawer compares versions to know what to upload: Version() moves whenever any pixel
// changes, PageVersion(i) when page i's do. When every page is full the atlas starts over
// (Clear): Epoch() moves, and layouts made before it point at places that now hold other
// glyphs, so they must be laid out again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/resources.h"

namespace tramvolta::platform {

enum class AtlasPixels { coverage, colour };

struct AtlasRegion {
  int page = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct GlyphAtlasSettings {
  // Pixels along each side of a page. Pages open as glyphs need them, and the texts of a
  // screen or two fill about one page of 512, so a small page keeps the atlas (and its texture
  // copy in the drawer) no bigger than what is shown.
  int pageSize = 512;
  // Pages of both kinds together: at 512 a coverage page is 256 KB and a colour page 1 MB.
  int maxPages = 16;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(GlyphAtlasSettings settings = {});

  // A free place of width × height pixels, on an existing page of that kind or a new one;
  // nothing when every page is full (or the size does not fit a page at all).
  std::optional<AtlasRegion> Allocate(int width, int height,
                                      AtlasPixels kind = AtlasPixels::coverage);
  // Copies rows of RGBA pixels (`stride` bytes apart) into a region given by Allocate; a
  // coverage page keeps their alpha.
  void Write(const AtlasRegion& region, const std::uint8_t* rgba, int stride);
  // Forgets every glyph and starts filling the first page again; a cleared page takes the
  // kind of the first glyph put on it.
  void Clear();

  int PageSize() const { return settings_.pageSize; }
  int MaxPages() const { return settings_.maxPages; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Picture::channels tells the kind: 1 for coverage, 4 for colour.
  const Picture& Page(int index) const { return pages_[index].picture; }
  std::uint64_t PageVersion(int index) const { return pages_[index].version; }
  std::uint64_t Version() const { return version_; }
  std::uint64_t Epoch() const { return epoch_; }

 private:
  // Glyphs are packed in shelves: rows of glyphs of about the same height.
  struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;  // pixels taken from the left
  };
  struct PageState {
    Picture picture;
    std::vector<Shelf> shelves;
    int bottom = 0;  // where the next shelf opens
    std::uint64_t version = 0;
  };

  std::optional<AtlasRegion> AllocateOn(int pageIndex, int width, int height);
  void AddPage(AtlasPixels kind);
  void SetKind(PageState& page, AtlasPixels kind);

  GlyphAtlasSettings settings_;
  std::vector<PageState> pages_;
  std::uint64_t version_ = 0;
  std::uint64_t epoch_ = 0;
};

}  // namespace tramvolta::platform
