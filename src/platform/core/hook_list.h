// The lists of behaviours that the world calls one hook on (fixed step, frame, after frame)
// or that wait for their start. A list keeps the order in which behaviours joined. Taking
// one out leaves a hole that the runs skip; the holes are closed in one pass once they make
// up a quarter of the list, so that a destruction costs constant time however full the world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tramvolta::platform {

class Behaviour;

enum class HookKind : std::uint8_t { fixedStep, frame, afterFrame, start };
inline constexpr std::size_t kHookKindCount = 4;
// The place of a behaviour that is in no list of a kind.
inline constexpr std::uint32_t kNoHookSlot = ~std::uint32_t{0};

class HookList {
 public:
  struct Entry {
    Behaviour* behaviour;  // null: a hole
    std::uint32_t index;   // its place among its object's behaviours
  };

  explicit HookList(HookKind kind) : kind_(kind) {}

  HookKind Kind() const { return kind_; }
  // Holes included; entries added while a run goes on lie beyond the size it started with.
  std::size_t Size() const { return entries_.size(); }
  const Entry& At(std::size_t position) const { return entries_[position]; }
  std::size_t Holes() const { return holes_; }

  // Adds at the end and says where.
  std::uint32_t Add(Behaviour& behaviour, std::uint32_t index) {
    entries_.push_back({&behaviour, index});
    return static_cast<std::uint32_t>(entries_.size() - 1);
  }
  void Remove(std::uint32_t position) {
    entries_[position].behaviour = nullptr;
    ++holes_;
  }

  // Closes the holes when they are many, keeping the order; moved(entry, position) hears of
  // every entry that changes place. Never while a run of the list goes on.
  template <class Moved>
  void Compact(Moved moved) {
    if (holes_ == 0 || holes_ * 4 < entries_.size()) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].behaviour == nullptr) continue;
      if (kept != i) {
        entries_[kept] = entries_[i];
        moved(entries_[kept], static_cast<std::uint32_t>(kept));
      }
      ++kept;
    }
    entries_.resize(kept);
    holes_ = 0;
  }

  // Trades every entry for those of `other` (the starts are run and emptied in one go).
  void SwapEntries(std::vector<Entry>& other) {
    entries_.swap(other);
    holes_ = 0;
  }

 private:
  HookKind kind_;
  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
};

}  // namespace tramvolta::platform
