// How a saved reference to a scene object is written: its path from the root, or null.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/json_writer.h"
#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

std::string Written(const ObjectHandle& handle) {
  std::ostringstream text;
  JsonWriter out(text);
  WriteObjectPath(handle, out);
  return text.str();
}

TEST(ObjectPath, IsThePathFromTheRootOrNullForNoObject) {
  World world;
  SceneObject& level = world.CreateObject("Level");
  SceneObject& track = world.CreateObject("Track", &level);
  SceneObject& lamp = world.CreateObject("Lamp", &track);
  SceneObject& unnamed = world.CreateObject("", &level);
  SceneObject& belowUnnamed = world.CreateObject("Bell", &unnamed);

  EXPECT_EQ(Written(level.Handle()), "\"Level\"");
  EXPECT_EQ(Written(lamp.Handle()), "\"Level/Track/Lamp\"");
  // An empty name still takes its place in the path.
  EXPECT_EQ(Written(belowUnnamed.Handle()), "\"Level//Bell\"");
  EXPECT_EQ(Written(ObjectHandle()), "null");
}

// A file names one of several same-named siblings as Name[k], so the path must too.
TEST(ObjectPath, NamesTheSiblingAmongThoseOfOneName) {
  World world;
  SceneObject& track = world.CreateObject("Track");
  world.CreateObject("Lane", &track);
  world.CreateObject("Sign", &track);
  SceneObject& second = world.CreateObject("Lane", &track);
  SceneObject& lamp = world.CreateObject("Lamp", &second);
  world.CreateObject("Track");

  EXPECT_EQ(Written(second.Handle()), "\"Track[0]/Lane[1]\"");
  EXPECT_EQ(Written(lamp.Handle()), "\"Track[0]/Lane[1]/Lamp\"");
}

}  // namespace
}  // namespace tramvolta::platform
