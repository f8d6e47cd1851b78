// The phases of one frame, in the order they run. This table is the only place the order is
// written; World::Frame walks it, and services take their turns by naming a phase.
//
//   input            the input sources (window events, scripted input, an autopilot) and the
//                    web replies that came in, so that everything after sees this frame's
//                    touches and replies
//   fixedSteps       as many physics steps as are due: each runs the fixed hooks, then the
//                    physics step (with its contact and trigger hooks); deltaTime is the
//                    fixed step inside
//   delayedCalls     calls scheduled by name that are due on the scaled game clock
//   routines         timed routines whose wait is over
//   frameHooks       OnFrame (behaviours not started yet get OnStart first)
//   animation        clips and state machines are sampled after the frame hooks, so that a
//                    trigger set this frame shows this frame
//   layout           the user interface is laid out after the animation, which moves and
//                    scales its elements, and its scroll views move on
//   audio            sound moves on once everything that starts or stops a sound has run
//   afterFrameHooks  OnAfterFrame, which sees the frame's poses and layout (the track, the
//                    camera)
//   destruction      deferred destruction, then a requested scene change: nothing is freed
//                    while a hook of this frame may still hold it
//   drawing          the drawn picture shows the frame as it ended
//
// Within a phase the world's own work comes first, then the services' turns in the order
// they were added.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tramvolta::platform {

enum class Phase {
  input,
  fixedSteps,
  delayedCalls,
  routines,
  frameHooks,
  animation,
  layout,
  audio,
  afterFrameHooks,
  destruction,
  drawing,
};

struct PhaseInfo {
  Phase phase;
  std::string_view name;
};

inline constexpr std::array<PhaseInfo, 11> kFramePhases{{
    {Phase::input, "input"},
    {Phase::fixedSteps, "fixed steps"},
    {Phase::delayedCalls, "delayed calls"},
    {Phase::routines, "routines"},
    {Phase::frameHooks, "frame hooks"},
    {Phase::animation, "animation"},
    {Phase::layout, "layout"},
    {Phase::audio, "audio"},
    {Phase::afterFrameHooks, "after-frame hooks"},
    {Phase::destruction, "destruction"},
    {Phase::drawing, "drawing"},
}};

inline constexpr std::size_t kPhaseCount = kFramePhases.size();

// The table lists every phase once, in the enumeration's order, so a phase indexes it.
constexpr bool PhaseTableIsInOrder() {
  for (std::size_t i = 0; i < kPhaseCount; ++i) {
    if (static_cast<std::size_t>(kFramePhases[i].phase) != i) return false;
  }
  return true;
}
static_assert(PhaseTableIsInOrder());

constexpr std::string_view PhaseName(Phase phase) {
  return kFramePhases[static_cast<std::size_t>(phase)].name;
}

}  // namespace tramvolta::platform
