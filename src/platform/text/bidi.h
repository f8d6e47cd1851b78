// Text direction for the text service (FriBidi): the embedding level of every character of a
// paragraph, and the order in which the runs of a line are shown.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/text/text_layout.h"

namespace tramvolta::platform::text {

struct BidiParagraph {
  std::vector<std::uint8_t> levels;  // per character; odd runs right to left
  bool rightToLeft = false;          // the paragraph's own direction
};

// Automatic direction takes the paragraph's first strong character (LTR when there is none).
BidiParagraph ResolveBidi(std::span<const std::uint32_t> characters, TextDirection direction);

// Rule L2 of the bidirectional algorithm: given the levels of a line's runs in logical order,
// the run indices from left to right.
std::vector<std::size_t> VisualOrder(std::span<const std::uint8_t> runLevels);

}  // namespace tramvolta::platform::text
