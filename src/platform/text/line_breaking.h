// Where lines may break, and the greedy filling of lines to a width. Lines break after spaces
// and between characters of Chinese, Japanese and Korean (keeping closing marks such as 。 off
// the start of a line and opening ones such as 「 off its end); a word longer than the line
// breaks between characters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tramvolta::platform::text {

// Spaces a line may break after, which hang at the line's end without taking width.
bool IsLineSpace(std::uint32_t character);

// breakBefore[i]: a line may start at character i (never at 0).
std::vector<bool> BreakOpportunities(std::span<const std::uint32_t> characters);

struct LineRange {
  std::size_t begin = 0;
  std::size_t end = 0;         // where the next line begins
  std::size_t visibleEnd = 0;  // end without the spaces the line ends with
};

// The line starting at `begin`, filled greedily. advances[i] is character i's share of the width (0
// for characters inside a cluster); clusterStart[i] says a cluster begins at i, and lines only ever
// break there. A maxWidth of 0 or less gives a single line. Every line holds at least one cluster.
LineRange NextLine(std::span<const std::uint32_t> characters,
                   std::span<const std::int32_t> advances, const std::vector<bool>& clusterStart,
                   const std::vector<bool>& breakBefore, std::int64_t maxWidth, std::size_t begin);

// The same line ending one step earlier: at the break opportunity before its end, else at the
// cluster before; nothing when the line holds a single cluster. Shaping a line on its own can
// make it wider than its characters measured in the paragraph (an Arabic word cut in two
// takes final and initial forms), and such a line is shortened until it fits.
std::optional<LineRange> ShortenLine(std::span<const std::uint32_t> characters,
                                     const std::vector<bool>& clusterStart,
                                     const std::vector<bool>& breakBefore, const LineRange& line);

// Every line of a paragraph, each from NextLine.
std::vector<LineRange> BreakLines(std::span<const std::uint32_t> characters,
                                  std::span<const std::int32_t> advances,
                                  const std::vector<bool>& clusterStart,
                                  const std::vector<bool>& breakBefore, std::int64_t maxWidth);

}  // namespace tramvolta::platform::text
