// Bidirectional levels through FriBidi, and the reordering of a line's runs.
#include "platform/text/bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace tramvolta::platform::text {

// Asks FriBidi for one embedding level per character of a paragraph, and works out from the levels
// of a line's runs the order in which those runs are shown. The two functions share no state: the
// caller cuts a line into runs and passes their levels on. An empty paragraph or line is answered
// without asking FriBidi or looking for a highest level.
BidiParagraph ResolveBidi(std::span<const std::uint32_t> characters, TextDirection direction) {
  BidiParagraph out;
  const auto length = static_cast<FriBidiStrIndex>(characters.size());
  FriBidiParType base = direction == TextDirection::leftToRight   ? FRIBIDI_PAR_LTR
                        : direction == TextDirection::rightToLeft ? FRIBIDI_PAR_RTL
                                                                  : FRIBIDI_PAR_ON;
  out.levels.assign(characters.size(), direction == TextDirection::rightToLeft ? 1 : 0);
  // With no characters there is no strong one to find, so automatic direction comes out left to
  // right.
  if (length == 0) {
    out.rightToLeft = direction == TextDirection::rightToLeft;
    return out;
  }
  std::vector<FriBidiCharType> types(characters.size());
  std::vector<FriBidiBracketType> brackets(characters.size());
  std::vector<FriBidiLevel> levels(characters.size());
  const auto* text = reinterpret_cast<const FriBidiChar*>(characters.data());
  fribidi_get_bidi_types(text, length, types.data());
  fribidi_get_bracket_types(text, length, types.data(), brackets.data());
  // `base` goes in as the wish and comes back as the direction found, so it is read only after
  // this call.
  const FriBidiLevel result = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                                  length, &base, levels.data());
  out.rightToLeft = FRIBIDI_IS_RTL(base);
  if (result == 0) {
    // FriBidi failed (out of memory): everything in the paragraph's direction is still readable.
    std::fill(out.levels.begin(), out.levels.end(), out.rightToLeft ? 1 : 0);
    return out;
  }
  for (std::size_t i = 0; i < characters.size(); ++i) {
    out.levels[i] = static_cast<std::uint8_t>(levels[i]);
  }
  return out;
}

std::vector<std::size_t> VisualOrder(std::span<const std::uint8_t> runLevels) {
  std::vector<std::size_t> order(runLevels.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  if (runLevels.empty()) return order;
  const std::uint8_t highest = *std::max_element(runLevels.begin(), runLevels.end());
  std::uint8_t lowestOdd = 255;
  for (std::uint8_t level : runLevels) {
    if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
  }
  // No odd level leaves the mark at 255, and the logical order is already the visual one.
  if (lowestOdd == 255) return order;
  // From the highest level down to the lowest odd one, reverse every stretch at or above it.
  for (int level = highest; level >= lowestOdd; --level) {
    std::size_t i = 0;
    while (i < order.size()) {
      // Levels are looked up through `order`, since earlier passes have moved runs. Levels 1, 2, 2
      // give 0, 2, 1 after the pass for level 2, then 1, 2, 0 after the pass for level 1.
      if (runLevels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < order.size() && runLevels[order[end]] >= level)
        ++end;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  return order;
}

}  // namespace tramvolta::platform::text
