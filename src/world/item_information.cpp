// Deciding, starting, spinning, revealing and letting go of the track's coins and items.
#include "world/item_information.h"

#include "platform/core/child_snapshot.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "state/modules.h"
#include "state/type_items_names.h"
#include "world/barrier_controller.h"
#include "world/high_items_controller.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;

// A track item is decided on by CallStart, which either hides it, perhaps starting an alternative,
// or sets startNow. From then on OnFixedStep turns its model, deactivates it behind the hero and,
// for coins and high items, calls CheckShowItems until the hidden children have been revealed.
// Challenge and mission items instead get a fresh model copy from the lists in Modules. ResetItem
// clears startNow, which stops the per-step work until CallStart runs again.
void ItemInformation::DeclareFields(platform::FieldsOf<ItemInformation>& f) {
  f.Add("typeItem", &ItemInformation::typeItem, TypeItemsNames());
  f.Add("percentShow", &ItemInformation::percentShow)
      .Add("objectOther", &ItemInformation::objectOther)
      .Add("pointFllow", &ItemInformation::pointFllow)
      .Add("meshShow", &ItemInformation::meshShow)
      .Add("speedRotate", &ItemInformation::speedRotate)
      .Add("heightItem", &ItemInformation::heightItem)
      .Add("valueText", &ItemInformation::valueText)
      .Add("indexText", &ItemInformation::indexText)
      .Add("checkShowItems", &ItemInformation::checkShowItems)
      .Add("startNow", &ItemInformation::startNow);
}

void ItemInformation::DeclareRoutines(platform::RoutinesOf<ItemInformation>& r) {
  r.Add("CallStart", &ItemInformation::CallStart).Add("ResetItem", &ItemInformation::ResetItem);
}

void StartAlternative(SceneObject& other) {
  // Activation comes before the start calls because an item's CallStart may decide to hide it
  // again; the other way round, that decision would be undone.
  other.SetActive(true);
  if (auto* barrier = other.GetBehaviour<BarrierController>()) {
    barrier->CallStart();
    return;
  }
  if (auto* item = other.GetBehaviour<ItemInformation>()) {
    item->CallStart();
    return;
  }
  // A group of items: copy the list first, a start may change the hierarchy.
  const platform::ChildSnapshot children(other);
  for (const ObjectHandle& handle : children) {
    SceneObject* child = handle.Get();
    if (child == nullptr) continue;
    child->SetActive(true);
    if (auto* item = child->GetBehaviour<ItemInformation>()) item->CallStart();
  }
}

namespace {

// Whether the game's state lets a track element at this z start: in play always, on the
// menu and in the start and fly-in sequences only beyond the take-off stretch.
bool StatusAllowsStart(float nearZ) {
  switch (Modules::statusGame) {
    case StatusGame::play:
      return true;
    case StatusGame::bonusEffect:
      // With useBonus set, elements start at any z; otherwise the bonus effect follows the same
      // take-off limit as the menu.
      if (Modules::useBonus) return true;
      return nearZ > Modules::rangeTakeOff;
    case StatusGame::menu:
    case StatusGame::start:
    case StatusGame::flyScene:
      return nearZ > Modules::rangeTakeOff;
    default:
      return false;
  }
}

}  // namespace

bool TrackElementMayStart(float nearZ) {
  // A gameGuide of "YES" blocks the start in every state, play included.
  return Modules::gameGuide != "YES" && StatusAllowsStart(nearZ);
}

void ItemInformation::OnCreated() {
  // A revealed coin carries a sparkle for a moment; the room for it is made as the pools are
  // built, not in the middle of a run.
  if (typeItem == TypeItems::coin || heightItem)
    Object().ReserveChildren(Object().Children().size() + 1);
}

void ItemInformation::Hide() {
  Object().SetActive(false);
}

void ItemInformation::CallStart() {
  if (!TrackElementMayStart(Object().Position().z)) return Hide();
  // While a rocket or cable is in use, only high items may start. A jump alone does not stop the
  // low ones.
  if ((Modules::useRocket || Modules::useCable) && !heightItem) return Hide();
  if (typeItem == TypeItems::missions && Modules::dataMissionsUse.empty()) return Hide();
  if (typeItem == TypeItems::challenge && Modules::dataChallengeUse.empty()) return Hide();

  // The draw gives 0 to 99, so a percentShow of 100 keeps the item each time, 0 never does, and 30
  // keeps it for draws 0 to 29.
  if (platform::Services::GetTrackRandom().Range(0, 100) >= percentShow) {
    // Only a lost draw brings in the alternative; the refusals above leave the place empty.
    if (SceneObject* other = objectOther.Get()) StartAlternative(*other);
    return Hide();
  }

  if (typeItem == TypeItems::coin || heightItem) {
    // The item itself stays active so that its physics step goes on running; only its children are
    // hidden until CheckShowItems shows them.
    for (const ObjectHandle& child : Object().Children()) {
      if (SceneObject* c = child.Get()) c->SetActive(false);
    }
    checkShowItems = true;
  } else if (typeItem == TypeItems::challenge) {
    // The number of texts collected serves as the index of the next one required: with two
    // collected, the item stands for listTextRequire[2]. Once k reaches the end of the requirement
    // the text is empty, no model is looked up and the item is hidden.
    const std::size_t k = Modules::listTextColect.size();
    valueText = k < Modules::listTextRequire.size() ? Modules::listTextRequire[k] : std::string();
    indexText = static_cast<int>(k);
    const SceneObject* model = nullptr;
    if (k < Modules::listTextRequire.size()) {
      for (const ListChallengeClass& entry : Modules::listChallenge) {
        if (entry.value == valueText) {
          model = entry.model.Get();
          break;
        }
      }
    }
    if (model == nullptr) {
      // Nothing shows this letter: the item stays out of sight.
      Hide();
      startNow = true;
      return;
    }
    ShowModel(model);
  } else if (typeItem == TypeItems::missions) {
    const int index = Modules::indexItemMissions;
    const SceneObject* model = nullptr;
    // An index outside the list leaves model null, so the item is hidden and the list is not read
    // out of bounds.
    if (index >= 0 && index < static_cast<int>(Modules::listMissions.size()))
      model = Modules::listMissions[static_cast<std::size_t>(index)].model.Get();
    if (model == nullptr) return Hide();
    ShowModel(model);
  }
  startNow = true;
}

// The model must not be null; both callers check it first. The earlier copy is destroyed before
// the handle is replaced, or each new start would leave another model under the item.
void ItemInformation::ShowModel(const SceneObject* model) {
  if (SceneObject* old = meshShow.Get()) GetWorld().Destroy(*old);
  SceneObject& copy = GetWorld().Instantiate(*model, &Object());
  copy.SetLocalPosition({0, 0, 0});
  copy.SetActive(true);
  meshShow = copy.Handle();
}

void ItemInformation::ResetItem() {
  startNow = false;
  if (SceneObject* mesh = meshShow.Get()) mesh->SetLocalRotation(platform::Quaternion::Identity());
}

void ItemInformation::OnFixedStep() {
  if (!startNow) return;
  if (SceneObject* mesh = meshShow.Get(); mesh != nullptr && mesh->ActiveInHierarchy()) {
    const float degrees = speedRotate * platform::Time::kFixedDeltaTime;
    // Multiplying the step's turn on the right applies it about the model's own y axis. At speed
    // 50, a step of 0.02 seconds would add 1 degree.
    mesh->SetLocalRotation(mesh->LocalRotation() *
                           platform::Quaternion::AngleAxis(degrees, {0, 1, 0}));
  }
  const float z = Object().Position().z;
  // Items are let go only in play, once z has fallen to rangeHireBack behind zero.
  if (Modules::statusGame == StatusGame::play && z <= -Modules::rangeHireBack) {
    Object().SetActive(false);
    return;
  }
  if (typeItem == TypeItems::coin || heightItem) CheckShowItems();
}

void ItemInformation::CheckShowItems() {
  if (!startNow || !checkShowItems) return;
  if (Object().GetBehaviour<MagnetPull>() != nullptr) return;
  const bool flying = Modules::useRocket || Modules::useCable;
  // High items are revealed in a flight or a jump, the others whenever no rocket or cable is in
  // use.
  if (heightItem ? !(flying || Modules::useJumper) : flying) return;
  const SceneObject* hero = Modules::mainCharacter.Get();
  if (hero == nullptr) return;
  const float z = Object().Position().z;
  // The item must be ahead of the hero and no farther than rangeShowCoin; if not, it is tested
  // again at the next step.
  if (!(hero->Position().z < z && z <= Modules::rangeShowCoin)) return;
  // Only the sparkle depends on the effect level and on play; the children are shown either way.
  if (Modules::reducedEffect <= 1 && Modules::statusGame == StatusGame::play) {
    if (HighItemsController* effects = FindHighItems()) effects->PlayEffectCoin(Object());
  }
  for (const ObjectHandle& child : Object().Children()) {
    if (SceneObject* c = child.Get()) c->SetActive(true);
  }
  // The reveal happens once per start; CallStart sets the flag again when the item is next laid.
  checkShowItems = false;
}

}  // namespace tramvolta
