// The night and bonus-road segments as the pool copies them: each names itself as its file
// does, is as long as the ground it lays, keeps the hero between its walls, starts every
// element it shows, and the bonus road has collapsing plates under every lane with its reward
// box only at the far end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "world/barrier_controller.h"
#include "world/bonus_road_down.h"
#include "world/item_information.h"
#include "world/terrain_information.h"

namespace tramvolta {
namespace {

using namespace platform;

// Pads the number to two digits, so Codes('B', 14) gives B00 to B13. The padding holds for counts
// up to 100; from number 100 on a code would grow a third digit.
std::vector<std::string> Codes(char scene, int count) {
  std::vector<std::string> codes;
  for (int i = 0; i < count; ++i)
    codes.push_back(std::string(1, scene) + (i < 10 ? "0" : "") + std::to_string(i));
  return codes;
}

const std::vector<std::string> kNight = Codes('B', 14);
const std::vector<std::string> kBonus = Codes('C', 8);
// Copies the two lists above, which works because globals of one source file are initialised from
// top to bottom. It must stay below them, or it would copy lists that are not built yet.
const std::vector<std::string> kNightAndBonus = [] {
  std::vector<std::string> all = kNight;
  all.insert(all.end(), kBonus.begin(), kBonus.end());
  return all;
}();

// The room a solid box collider takes, in the segment's own space.
struct Room {
  // The bounds start inside out, so the first point added sets both ends. A Room that never gets a
  // point stays that way, and its length comes out as negative infinity, so a segment without
  // solid ground fails the length check instead of passing as zero long.
  Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max()};
  Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
              -std::numeric_limits<float>::max()};
  // The object whose collider this is, set by SolidBoxes. It stays null in a Room merged from
  // others, since Add does not carry it over.
  const SceneObject* object = nullptr;

  void Add(const Vector3& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  // Two opposite corners are enough to cover another axis-aligned Room. That Room must already
  // hold a point, as an inside-out one would stretch this one to the limits of float.
  void Add(const Room& r) {
    Add(r.min);
    Add(r.max);
  }
};

// Walks the tree below the object and adds one Room for each object with a solid box. A trigger
// box adds nothing, but the children under it are still visited. Only the origin's position is
// taken off, so a rotation of the segment would remain in the result.
void SolidBoxes(const SceneObject& o, const Vector3& origin, std::vector<Room>& out) {
  if (const BoxCollider* box = o.GetBehaviour<BoxCollider>(); box && !box->isTrigger) {
    Room room;
    room.object = &o;
    // The three low bits of the corner number pick the signs of x, y and z. For a box of size 4,
    // 2, 10, corner 5 (binary 101) gives the offset 2, -1, 5. All eight corners are needed because
    // a rotated box can have its extremes at any of them.
    for (int corner = 0; corner < 8; ++corner) {
      Vector3 half{box->size.x / 2 * (corner & 1 ? 1 : -1), box->size.y / 2 * (corner & 2 ? 1 : -1),
                   box->size.z / 2 * (corner & 4 ? 1 : -1)};
      Vector3 p = o.TransformPoint(box->centre + half);
      room.Add(Vector3{p.x - origin.x, p.y - origin.y, p.z - origin.z});
    }
    out.push_back(room);
  }
  for (const ObjectHandle& child : o.Children())
    if (const SceneObject* c = child.Get()) SolidBoxes(*c, origin, out);
}

// An object counts as within itself. A null ancestor gives false, because the loop stops before it
// would compare null with null, so a segment without a container of substitutes never matches by
// accident.
bool Within(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

class NightBonusSegmentsTest : public ::testing::Test {
 protected:
  // The world and the loaded content are shared by the whole suite, so the tests should only read
  // the templates: a change made by one would be seen by the next.
  static void SetUpTestSuite() {
    world_ = std::make_unique<World>();
    content::DefineGameLayers(*world_);
    content_ = std::make_unique<content::GameContent>(*world_, TRAMVOLTA_ASSETS_DIR);
    content_->LoadResources();
  }
  static void TearDownTestSuite() {
    // The content was built on a reference to the world, so it has to go first.
    content_.reset();
    world_.reset();
  }

  // The segment's template root, checked to have loaded and to describe itself.
  static const SceneObject* Segment(const std::string& code) {
    SceneLoadResult read = content_->Loader().LoadTemplate("Terrain" + code);
    EXPECT_TRUE(read.Ok()) << read.Text();
    if (read.roots.empty()) return nullptr;
    const SceneObject* root = read.roots.front().Get();
    EXPECT_NE(root->GetBehaviour<TerrainInformation>(), nullptr);
    // Null tells the caller to move on to the next code; the failure has already been recorded by
    // the checks above, so one broken segment does not hide the results of the others.
    return root->GetBehaviour<TerrainInformation>() ? root : nullptr;
  }
  static std::vector<Room> Boxes(const SceneObject& segment, const char* child) {
    std::vector<Room> rooms;
    const SceneObject* part = segment.FindChild(child);
    EXPECT_NE(part, nullptr) << child;
    if (part) SolidBoxes(*part, segment.Position(), rooms);
    return rooms;
  }
  // What a laying shows and starts: the display containers' elements, as the segment lists
  // them.
  static std::vector<const SceneObject*> Displays(const TerrainInformation& info) {
    std::vector<const SceneObject*> found;
    // Adds the direct children of a container, and nothing for a null one, so callers can pass an
    // empty handle's result straight in.
    auto children = [&found](const SceneObject* o) {
      if (o)
        for (const ObjectHandle& c : o->Children())
          found.push_back(c.Get());
    };
    children(info.containDisplays.Get());
    // Coins sit one level deeper than the other displays: the children here are groups, and the
    // elements are the children of those.
    if (const SceneObject* groups = info.coinDisplays.Get())
      for (const ObjectHandle& g : groups->Children())
        children(g.Get());
    for (const ObjectHandle& h : info.listObjectChilds) {
      const SceneObject* o = h.Get();
      // An entry of this list is either an element itself or a plain container of elements. Its
      // behaviours decide which, so a container that gained one of these two would be taken as a
      // single element.
      if (o && (o->GetBehaviour<BarrierController>() || o->GetBehaviour<ItemInformation>()))
        found.push_back(o);
      else
        children(o);
    }
    return found;
  }

  static std::unique_ptr<World> world_;
  static std::unique_ptr<content::GameContent> content_;
};

std::unique_ptr<World> NightBonusSegmentsTest::world_;
std::unique_ptr<content::GameContent> NightBonusSegmentsTest::content_;

TEST_F(NightBonusSegmentsTest, EachIsAsLongAsItsGroundAndHeldBetweenWalls) {
  for (const std::string& code : kNightAndBonus) {
    SCOPED_TRACE(code);
    const SceneObject* segment = Segment(code);
    if (!segment) continue;
    const auto& info = *segment->GetBehaviour<TerrainInformation>();
    EXPECT_EQ(info.codeTerrain, code);
    EXPECT_NE(info.coinDisplays.Get(), nullptr);
    EXPECT_NE(info.coinInsteads.Get(), nullptr);

    // The plates are merged into one Room, so the checks below see the outer ends of the ground
    // and not a gap between two plates.
    Room ground;
    for (const Room& r : Boxes(*segment, "Ground"))
      ground.Add(r);
    // Laid end to end, a segment must neither overlap the next nor leave a hole before it.
    EXPECT_NEAR(ground.max.z - ground.min.z, info.lengthTerrain, 1e-3);
    // The length alone would accept ground from 0 to 60 for a length of 60. The sum of its ends is
    // then 60 and fails here, while ground from -30 to 30 gives 0.
    EXPECT_NEAR(ground.max.z + ground.min.z, 0, 1e-3) << "the origin is the middle";
    EXPECT_NEAR(ground.max.y, 0, 1e-3) << "the ground's top";

    // A swipe into a wall must bounce the hero back, not crash it, and no clearing of
    // obstacles may take a wall away.
    std::vector<Room> walls = Boxes(*segment, "Walls");
    ASSERT_EQ(walls.size(), 2u);
    for (const Room& wall : walls) {
      const auto* barrier = wall.object->GetBehaviour<BarrierInformation>();
      ASSERT_NE(barrier, nullptr);
      EXPECT_EQ(barrier->typeBarrier, TypeBarrier::neverFall);
      EXPECT_TRUE(barrier->neverDestroy);
      EXPECT_GE(wall.max.y, 7.0f) << "taller than a jump";
    }
  }
}

TEST_F(NightBonusSegmentsTest, EveryShownElementStartsAndGivesWayToAHiddenOne) {
  for (const std::string& code : kNightAndBonus) {
    SCOPED_TRACE(code);
    const SceneObject* segment = Segment(code);
    if (!segment) continue;
    const auto& info = *segment->GetBehaviour<TerrainInformation>();
    for (const SceneObject* element : Displays(info)) {
      SCOPED_TRACE(element->Name());
      const auto* barrier = element->GetBehaviour<BarrierController>();
      const auto* item = element->GetBehaviour<ItemInformation>();
      ASSERT_TRUE(barrier || item) << "nothing would start it";
      // When an element has both behaviours, the barrier's alternative is the one looked at. The
      // assertion above guarantees that the item exists whenever the barrier does not.
      const SceneObject* other = barrier ? barrier->objectOther.Get() : item->objectOther.Get();
      if (!other) continue;
      // An alternative among the shown elements would stand beside the one it replaces.
      EXPECT_TRUE(Within(other, info.containInsteads.Get()) ||
                  Within(other, info.coinInsteads.Get()));
    }
  }
}

TEST_F(NightBonusSegmentsTest, SubstitutesComeFromTheSameScene) {
  int resumable = 0;
  for (const std::string& code : kNight) {
    SCOPED_TRACE(code);
    const SceneObject* segment = Segment(code);
    if (!segment) continue;
    const auto& info = *segment->GetBehaviour<TerrainInformation>();
    // The flag adds one for each marked segment; the total is compared with the number of night
    // segments after the loop.
    resumable += info.supportMenu;
    EXPECT_GE(info.percentRan, 0);
    EXPECT_LE(info.percentRan, 100);
    for (const std::string& other : info.listTerrainRan) {
      // A segment listed as its own substitute would change nothing. An empty list passes, as
      // there is nothing to replace it with.
      EXPECT_NE(other, code);
      EXPECT_NE(std::find(kNight.begin(), kNight.end(), other), kNight.end()) << other;
    }
  }
  EXPECT_TRUE(Segment(kNight.front()) &&
              Segment(kNight.front())->GetBehaviour<TerrainInformation>()->supportMenu)
      << "a resumed game needs a marked segment at the scene's start";
  // At least one night segment has to be unmarked, so a flag set on all of them fails.
  EXPECT_LT(resumable, static_cast<int>(kNight.size()));
}

TEST_F(NightBonusSegmentsTest, BonusPlatesCollapseUnderEveryLaneAndOnlyTheEndHasTheBox) {
  for (const std::string& code : kBonus) {
    SCOPED_TRACE(code);
    const SceneObject* segment = Segment(code);
    if (!segment) continue;
    const SceneObject* ground = segment->FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_GT(ground->ChildCount(), 0u);
    for (const ObjectHandle& plate : ground->Children()) {
      // The behaviour may sit on the plate or deeper inside it, so the search starts at each
      // direct child of the ground.
      const auto* down = plate.Get()->GetBehaviourInChildren<BonusRoadDown>(true);
      ASSERT_NE(down, nullptr) << plate.Get()->Name();
      EXPECT_NE(down->parentTran.Get(), nullptr);
    }
    for (float lane : {-5.0f, 0.0f, 5.0f}) {
      const std::vector<Room> plates = Boxes(*segment, "Ground");
      // The comparison is strict, so a lane's centre must lie inside a plate: one from -2.5 to 2.5
      // carries lane 0, but two plates that only meet at x = 0 do not.
      EXPECT_TRUE(std::any_of(plates.begin(), plates.end(),
                              [lane](const Room& r) { return r.min.x < lane && lane < r.max.x; }))
          << "no plate under lane " << lane;
    }
    int boxes = 0;
    for (const SceneObject* e : Displays(*segment->GetBehaviour<TerrainInformation>())) {
      const auto* item = e->GetBehaviour<ItemInformation>();
      // Adds 1 for a reward box and 0 for anything else; elements without item information, such
      // as barriers, are skipped by the null test.
      boxes += item && item->typeItem == TypeItems::boxBonus;
    }
    // The first box taken ends the road, so one before the end would cut it short.
    if (code == kBonus.back()) {
      EXPECT_GT(boxes, 0);
    } else {
      EXPECT_EQ(boxes, 0);
    }
  }
}

}  // namespace
}  // namespace tramvolta
