// Parsing of the colour markup of text labels.
#include "platform/text/rich_text.h"

#include <algorithm>
#include <cctype>

#include "platform/core/hex.h"

namespace tramvolta::platform {
namespace {

// Turns colour markup into plain text, colour spans and a map from each output byte back to its
// place in the markup. ParseRichText cuts the markup into tokens, pairs the tags in a second pass
// and only then walks the tokens with a stack of colours, so whether a tag is applied or shown is
// settled before any text is written. All output goes through Append, which keeps text, spans and
// source offsets in step; PlainText uses it directly for text shown as written.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The length is checked before any digit is read because the channel reader below indexes without
// bounds checks of its own. The caller has already taken off the '#'.
std::optional<Colour> ParseHex(std::string_view digits) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  if (std::any_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) < 0; })) {
    return std::nullopt;
  }
  // Short forms repeat each digit: #f80 is #ff8800.
  const bool shortForm = n <= 4;
  auto channel = [&](std::size_t index) {
    // Multiplying by 17 is the same as repeating the digit: 8 gives 136, which is 0x88, and f
    // gives 255.
    const int value = shortForm
                          ? HexDigit(digits[index]) * 17
                          : HexDigit(digits[2 * index]) * 16 + HexDigit(digits[2 * index + 1]);
    return static_cast<float>(value) / 255.0f;
  };
  const bool hasAlpha = n == 4 || n == 8;
  return Colour{channel(0), channel(1), channel(2), hasAlpha ? channel(3) : 1.0f};
}

Colour FromRgb(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1.0f};
}

// One piece of the markup: plain text, or something shaped like a colour tag.
struct Token {
  enum class Kind { text, open, close };
  Kind kind = Kind::text;
  std::size_t begin = 0;
  std::size_t end = 0;
  Colour colour;         // of an open tag
  bool matched = false;  // a tag with a partner; the others are shown as text
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// The tag at markup[at] (which is '<'), or nothing when it is not a well-formed colour tag.
std::optional<Token> ReadTag(std::string_view markup, std::size_t at) {
  const std::string_view rest = markup.substr(at);
  if (StartsWithIgnoringCase(rest, kClose)) {
    return Token{Token::Kind::close, at, at + kClose.size(), {}, false};
  }
  if (!StartsWithIgnoringCase(rest, kOpen)) return std::nullopt;
  const std::size_t valueBegin = kOpen.size();
  // The search stops at '<' as well, so a broken tag cannot swallow the next one: in
  // "<color=<color=red>" the first attempt fails and the second tag is still found.
  const std::size_t closeAt = rest.find_first_of("<>", valueBegin);
  if (closeAt == std::string_view::npos || rest[closeAt] != '>') return std::nullopt;
  std::string_view value = rest.substr(valueBegin, closeAt - valueBegin);
  // The size test keeps a lone quote from counting as both ends of a pair, which would make size()
  // - 2 wrap around.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  const std::optional<Colour> colour = ParseColourValue(value);
  if (!colour) return std::nullopt;
  return Token{Token::Kind::open, at, at + closeAt + 1, *colour, false};
}

std::vector<Token> Tokenise(std::string_view markup) {
  std::vector<Token> tokens;
  std::size_t textBegin = 0;
  std::size_t i = 0;
  while ((i = markup.find('<', i)) != std::string_view::npos) {
    std::optional<Token> tag = ReadTag(markup, i);
    if (!tag) {
      // Only the '<' is passed over and textBegin stays put, so the rejected characters remain in
      // the pending text and a tag starting inside them can still be read.
      ++i;
      continue;
    }
    if (i > textBegin) tokens.push_back({Token::Kind::text, textBegin, i, {}, false});
    tokens.push_back(*tag);
    textBegin = i = tag->end;
  }
  if (textBegin < markup.size()) {
    tokens.push_back({Token::Kind::text, textBegin, markup.size(), {}, false});
  }
  return tokens;
}

// Pairs each close tag with the nearest open one before it that is still unpaired.
void MatchTags(std::vector<Token>& tokens) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Kind::open) {
      open.push_back(i);
    } else if (tokens[i].kind == Token::Kind::close && !open.empty()) {
      // In "<color=red>a<color=blue>b</color>" the close tag pairs with blue; red stays on the
      // list unmatched and is later shown as text.
      tokens[open.back()].matched = true;
      tokens[i].matched = true;
      open.pop_back();
    }
  }
}

void Append(RichText& out, std::string_view markup, std::size_t begin, std::size_t end,
            const Colour& colour) {
  // Returning early on an empty range keeps zero-length spans out of the result.
  if (begin == end) return;
  const std::size_t at = out.text.size();
  out.text.append(markup.substr(begin, end - begin));
  for (std::size_t k = begin; k < end; ++k) {
    out.sourceOffsets.push_back(static_cast<std::uint32_t>(k));
  }
  // Neighbouring pieces of equal colour are joined, so an unmatched tag and the text around it
  // form one span. Each span starts where the previous one ended because text is only ever added
  // at the end.
  if (!out.spans.empty() && out.spans.back().colour == colour) {
    out.spans.back().end = out.text.size();
  } else {
    out.spans.push_back({at, out.text.size(), colour});
  }
}

}  // namespace

std::optional<Colour> ParseColourValue(std::string_view value) {
  if (!value.empty() && value.front() == '#') return ParseHex(value.substr(1));
  const auto named =
      std::find_if(std::begin(kNamedColours), std::end(kNamedColours),
                   [&](const NamedColour& c) { return EqualsIgnoringCase(value, c.name); });
  if (named == std::end(kNamedColours)) return std::nullopt;
  return FromRgb(named->rgb);
}

RichText ParseRichText(std::string_view markup, const Colour& base) {
  std::vector<Token> tokens = Tokenise(markup);
  MatchTags(tokens);
  RichText out;
  out.text.reserve(markup.size());
  out.sourceOffsets.reserve(markup.size());
  // The base colour sits at the bottom. A matched close tag has a matched open tag before it, so
  // each pop removes a pushed colour and back() stays valid.
  std::vector<Colour> stack{base};
  for (const Token& token : tokens) {
    if (token.kind == Token::Kind::open && token.matched) {
      Colour colour = token.colour;
      // The factor is the base alpha, not that of the enclosing tag, so nesting does not fade text
      // further: a tag alpha of 0.5 on a base of 0.5 gives 0.25 at any depth.
      colour.a *= base.a;
      stack.push_back(colour);
    } else if (token.kind == Token::Kind::close && token.matched) {
      stack.pop_back();
    } else {
      // Unmatched tags arrive here too and are copied whole, in the colour then in force.
      Append(out, markup, token.begin, token.end, stack.back());
    }
  }
  return out;
}

RichText PlainText(std::string_view text, const Colour& base) {
  RichText out;
  Append(out, text, 0, text.size(), base);
  return out;
}

}  // namespace tramvolta::platform
