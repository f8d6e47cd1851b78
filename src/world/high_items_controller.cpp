// The air lane of coins and items during flights, and the pools of pick-up effects.
#include "world/high_items_controller.h"

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"
#include "state/modules.h"
#include "world/effects/particle_effects.h"
#include "world/item_information.h"
#include "world/track_row.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;

// Coins and items from fixed pools are streamed through the air while a jumper, rocket or cable is
// in use, and pick-up effects are played from further pools. OnFixedStep drives the stream: the
// coin launched last, remembered in oldIndexCoins, shows by its z when the next is due. Each
// launch counts towards the current lane run, which may bring air items at its middle and ends
// with a change of lane. An inactive object in a pool counts as free, so nothing is created during
// play.
void HighItemsController::DeclareFields(platform::FieldsOf<HighItemsController>& f) {
  f.Add("heighItems", &HighItemsController::heighItems)
      .Add("farMaxItems", &HighItemsController::farMaxItems)
      .Add("rangeChange", &HighItemsController::rangeChange)
      .Add("percentItems", &HighItemsController::percentItems)
      .Add("listCoins", &HighItemsController::listCoins)
      .Add("listItems", &HighItemsController::listItems)
      .Add("listParCoins", &HighItemsController::listParCoins)
      .Add("listParEatCoins", &HighItemsController::listParEatCoins)
      .Add("listParEatItems", &HighItemsController::listParEatItems)
      .Add("lockAllItem", &HighItemsController::lockAllItem)
      .Add("oldIndexCoins", &HighItemsController::oldIndexCoins)
      .Add("runCoinLane", &HighItemsController::runCoinLane)
      .Add("totalCoinLane", &HighItemsController::totalCoinLane)
      .Add("indexLane", &HighItemsController::indexLane)
      .Add("oldLane", &HighItemsController::oldLane)
      .Add("distance", &HighItemsController::distance);
}

void HighItemsController::DeclareRoutines(platform::RoutinesOf<HighItemsController>& r) {
  r.Add("ResetAllItems", &HighItemsController::ResetAllItems);
}

void HighItemsController::OnCreated() {
  // The pools serve every scene after the loading one; only a root survives a scene change.
  if (Object().Parent() != nullptr) Object().SetParent(nullptr, true);
  Object().SetPersistent(true);
}

// The lookup is repeated at each call and can give null, so callers have to check the result.
HighItemsController* FindHighItems() {
  const SceneObject* pool = Modules::poolOthers.Get();
  return pool != nullptr ? pool->GetBehaviour<HighItemsController>() : nullptr;
}

namespace {

// Lane, item and stay-or-go choices draw from this one source, so adding or dropping a draw shifts
// the results of the later ones.
platform::Random& Draw() {
  return platform::Services::GetTrackRandom();
}

// A side lane's neighbour is the middle; the middle's is either side.
int OtherSide() {
  return Draw().Range(0, 2) == 0 ? -1 : 1;
}

}  // namespace

void HighItemsController::ResetAllItems() {
  for (const ObjectHandle& coin : listCoins) {
    if (SceneObject* c = coin.Get()) c->SetActive(false);
  }
  for (const ObjectHandle& item : listItems) {
    if (SceneObject* i = item.Get()) i->SetActive(false);
  }
}

void HighItemsController::Launch(SceneObject& object, float x) {
  object.SetActive(true);
  object.SetPosition({x, heighItems, farMaxItems});
  // CallStart judges the item by its z, so it has to come after SetPosition. It may also hide the
  // object again, which is why activation comes before it.
  if (auto* item = object.GetBehaviour<ItemInformation>()) item->CallStart();
  // Hung from the row's far end, it travels with the track; without a row it stays put.
  const TrackRow* row = FindTrackRow(GetWorld());
  object.SetParent(row != nullptr ? row->LastSegment() : nullptr, true);
}

void HighItemsController::NewLaneRun() {
  const int a = Modules::RoundHalfToEven(rangeChange.x);
  const int b = Modules::RoundHalfToEven(rangeChange.y);
  // The upper bound is left out of the draw: 15 and 30 give runs of 15 to 29.
  totalCoinLane = Draw().Range(a, b);
  // The count starts at 1, so at the start of a flight the coin just launched is included: a total
  // of 15 is reached after 14 more.
  runCoinLane = 1;
}

void HighItemsController::OnFixedStep() {
  if (Modules::statusGame != StatusGame::play) return;
  if (!Modules::useJumper && !Modules::useRocket && !Modules::useCable) {
    // The flag makes the clearing happen once when a flight ends, not at every step on the ground.
    if (!lockAllItem) {
      ResetAllItems();
      lockAllItem = true;
    }
    return;
  }
  lockAllItem = false;
  if (listCoins.empty()) return;
  // The index is a declared field and the list can have another length, so it is brought into
  // range before it is used.
  if (oldIndexCoins < 0 || oldIndexCoins >= static_cast<int>(listCoins.size())) oldIndexCoins = 0;
  SceneObject* last = listCoins[static_cast<std::size_t>(oldIndexCoins)].Get();
  if (last == nullptr) return;

  if (!last->ActiveSelf()) {
    // A new flight: the lane starts where the hero's lane run left off.
    Launch(*last, 5.0f * static_cast<float>(indexLane));
    NewLaneRun();
    return;
  }
  // With farMaxItems 50 and distance 5, the next coin waits until the last one has come to z 45 or
  // nearer.
  if (last->Position().z > farMaxItems - distance) return;

  int free = -1;
  for (std::size_t i = 0; i < listCoins.size(); ++i) {
    const SceneObject* c = listCoins[i].Get();
    if (c != nullptr && !c->ActiveSelf()) {
      free = static_cast<int>(i);
      break;
    }
  }
  if (free < 0) return;  // every air coin is out: wait for one to come back
  float x = 5.0f * static_cast<float>(indexLane);
  // Lanes lie at x -5, 0 and 5, and each change has the middle at one end, so the side lane's sign
  // gives the half-way point. From 0 to 1 that is 2.5; from -1 to 0 indexLane is 0, so oldLane
  // gives -2.5. Setting oldLane limits the bend to one coin.
  if (oldLane != indexLane) {
    // One coin half-way between the lanes bends the run over to the new lane.
    x = 2.5f * static_cast<float>(indexLane != 0 ? indexLane : oldLane);
    oldLane = indexLane;
  }
  Launch(*listCoins[static_cast<std::size_t>(free)].Get(), x);
  oldIndexCoins = free;
  ++runCoinLane;

  // Half of a lower bound of 15 is 7.5, which rounds to 8. The count rises by one per coin, so the
  // test for equality passes at most once in a run.
  if (runCoinLane == Modules::RoundHalfToEven(rangeChange.x * 0.5f)) {
    // A jump brings items whatever the draw says, but the draw comes first in the condition and is
    // made then too.
    if (Draw().Range(0, 100) < percentItems || Modules::useJumper) PlaceAirItems();
  }
  if (runCoinLane >= totalCoinLane) {
    // oldLane has to take the finished lane before indexLane changes; the difference between them
    // tells the next step to place the half-way coin.
    oldLane = indexLane;
    indexLane = indexLane != 0 ? 0 : OtherSide();
    NewLaneRun();
  }
}

// Items go only into lanes the coins are not using. A jump fills both of them; a flight fills both
// or just one neighbouring lane, with equal chance. Only hidden items are candidates, so one still
// on its way is not moved.
void HighItemsController::PlaceAirItems() {
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < listItems.size(); ++i) {
    const SceneObject* item = listItems[i].Get();
    if (item == nullptr || item->ActiveSelf()) continue;
    if (!Modules::useJumper) {
      // A flight power-up during a flight would only be wasted.
      if (const auto* info = item->GetBehaviour<ItemInformation>();
          info != nullptr &&
          (info->typeItem == TypeItems::jetpack || info->typeItem == TypeItems::hoverbike))
        continue;
    }
    candidates.push_back(i);
  }
  const int mode = Modules::useJumper ? 1 : Draw().Range(0, 2);
  std::vector<int> lanes;
  if (mode == 1) {
    // Two lanes need two different items; with fewer free, neither lane is filled.
    if (candidates.size() < 2) return;
    if (indexLane == -1) {
      lanes = {0, 1};
    } else if (indexLane == 1) {
      lanes = {0, -1};
    } else {
      lanes = {-1, 1};
    }
  } else {
    if (candidates.empty()) return;
    lanes = {indexLane != 0 ? 0 : OtherSide()};
  }
  for (const int lane : lanes) {
    const int pick = Draw().Range(0, static_cast<int>(candidates.size()));
    const std::size_t index = candidates[static_cast<std::size_t>(pick)];
    // A picked item leaves the list so that it cannot be launched into the second lane as well.
    // The size checks above ensure that there is still one to pick for each lane.
    candidates.erase(candidates.begin() + pick);
    Launch(*listItems[index].Get(), 5.0f * static_cast<float>(lane));
  }
}

// The first sparkle that is not busy is moved to the coin; if all are playing, this coin goes
// without.
void HighItemsController::PlayEffectCoin(SceneObject& parent) {
  for (const ObjectHandle& handle : listParCoins) {
    SceneObject* effect = handle.Get();
    if (effect == nullptr) continue;
    std::vector<platform::ParticleSystem*>& systems = sparkleSystems_;
    effect->GetBehavioursInChildren(systems, true);
    // A sparkle whose coin went out of sight mid-play never finishes: it is free again.
    bool busy = false;
    for (const platform::ParticleSystem* s : systems)
      busy = busy || (s->IsPlaying() && s->Object().ActiveInHierarchy());
    if (busy) continue;
    effect->SetParent(&parent, false);
    // Being local, the zero position centres the sparkle on its new parent, so it must follow
    // SetParent.
    effect->SetLocalPosition({0, 0, 0});
    effect->SetActive(true);
    for (platform::ParticleSystem* s : systems)
      s->Play();
    return;
  }
}

// The first effect in the pool that is not playing is used, at a world position and without a new
// parent. When all are busy the pick-up has no effect shown, and no playing one is cut short.
void HighItemsController::PlayEatEffect(const std::vector<ObjectHandle>& pool,
                                        const platform::Vector3& point, bool isCoins) {
  for (const ObjectHandle& handle : pool) {
    SceneObject* effect = handle.Get();
    if (effect == nullptr) continue;
    auto* particle = effect->GetBehaviour<PlayParticle>();
    if (particle == nullptr || particle->IsPlay()) continue;
    effect->SetActive(true);
    effect->SetPosition(point);
    particle->Play(isCoins);
    return;
  }
}

void HighItemsController::PlayEffectEatCoins(const platform::Vector3& point) {
  PlayEatEffect(listParEatCoins, point, true);
}

void HighItemsController::PlayEffectEatItems(const platform::Vector3& point) {
  PlayEatEffect(listParEatItems, point, false);
}

}  // namespace tramvolta
