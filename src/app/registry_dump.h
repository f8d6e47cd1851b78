// The game state as one JSON object: every registry field under its own name, numbers as
// numbers, lists as arrays, references to scene objects and resources as null or a name;
// with a world, its objects and their behaviours' fields under "scene" as well; with a play's
// figures, the hero of the run under "hero" and the play's figures under "run".
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace tramvolta::platform {
class World;
class BehaviourFactory;
}  // namespace tramvolta::platform

namespace tramvolta::app {

struct AutopilotFigures;

// What a play measured, beside the registry.
struct RunFigures {
  std::uint64_t seed = 0;
  long frames = 0;
  double clock = 0;     // the loop's unscaled clock at the end
  double gameTime = 0;  // the scaled game clock at the end
  std::size_t scriptLinesPlayed = 0;
  int runsStarted = 0;        // play entered from the menu
  int crashes = 0;            // crashes, each save-me's second life's too
  double lastRunSeconds = 0;  // on the loop's clock, from the start to the first crash or now
  const AutopilotFigures* autopilot = nullptr;  // with --autoplay
};

void WriteRegistryDump(std::ostream& out, const platform::World* world = nullptr,
                       const platform::BehaviourFactory* factory = nullptr,
                       const RunFigures* figures = nullptr);

}  // namespace tramvolta::app
