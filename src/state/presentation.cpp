// The registry's sound and presentation routines: one-shot sounds on the source pool with the
// coin chime's pitch ramp, looped music, power-up models on the hero, the HUD's timer panels,
// the "+N" labels, layers and the share-video buttons.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/panel_show_use_item.h"
#include "state/destroy_after_time.h"
#include "state/item_add_hero.h"
#include "state/modules.h"
#include "world/effects/button_status.h"

namespace tramvolta {

using platform::AudioSource;
using platform::SceneObject;

namespace {

// Coin sounds closer together than this are dropped, and a gap this long starts the pitch
// ramp over. The registry keeps the times as floats, so they are compared as floats.
constexpr float kCoinMinimumGap = 0.1f;
constexpr float kCoinStreakGap = 0.5f;

// The scaled game clock of the world the sounds play in.
double Now() {
  for (const auto& ref : Modules::audioSource) {
    if (AudioSource* source = ref.Get()) return source->GetWorld().GetTime().time;
  }
  if (platform::World* world = platform::Services::Current().world) return world->GetTime().time;
  return 0;
}

// The first free source of the pool, or the first when all are busy; null for an empty pool.
AudioSource* ChooseSource() {
  AudioSource* first = nullptr;
  for (const auto& ref : Modules::audioSource) {
    AudioSource* source = ref.Get();
    if (source == nullptr) continue;
    if (!source->IsPlaying()) return source;
    if (first == nullptr) first = source;
  }
  return first;
}

// The first object of that name below `root` that is not on its way out, so that a model
// removed and attached again in one frame is found as the new one.
SceneObject* FindLiveChild(const SceneObject* root, std::string_view name) {
  if (root == nullptr) return nullptr;
  for (const platform::ObjectHandle& handle : root->Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr || child->IsDestroyPending()) continue;
    if (child->Name() == name) return child;
    if (SceneObject* found = FindLiveChild(child, name)) return found;
  }
  return nullptr;
}

template <class T>
T* ChildBehaviour(const SceneObject& root, std::string_view name) {
  SceneObject* child = Modules::GetChildObject(&root, name);
  return child != nullptr ? child->GetBehaviour<T>() : nullptr;
}

void SetLayerBelow(SceneObject& object, int layer) {
  for (const platform::ObjectHandle& handle : object.Children()) {
    if (SceneObject* child = handle.Get()) {
      child->SetLayer(layer);
      SetLayerBelow(*child, layer);
    }
  }
}

// The smallest slot no panel holds: odd ones only while the left column is kept for the
// head-start and score-booster buttons.
int FreeSlot(std::span<const int> used, bool oddOnly) {
  const int step = oddOnly ? 2 : 1;
  for (int slot = oddOnly ? 1 : 0;; slot += step) {
    bool taken = false;
    for (int u : used)
      taken = taken || u == slot;
    if (!taken) return slot;
  }
}

// At most one timer panel a kind of power-up.
constexpr std::size_t kMaxPanels = static_cast<std::size_t>(TypeItems::endTunner) + 1;

// A panel of the template's column: one that has ended and waits in the container, opened
// again as new, or else a new copy.
SceneObject& PanelFromPool(SceneObject& container, const SceneObject& panelTemplate) {
  for (const platform::ObjectHandle& handle : container.Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr || child->IsDestroyPending() || child->Name() != panelTemplate.Name())
      continue;
    auto* panel = child->GetBehaviour<PanelShowUseItem>();
    if (panel == nullptr || !panel->Pooled()) continue;
    panel->Reopen();
    child->SetActive(true);
    return *child;
  }
  return container.GetWorld().Instantiate(panelTemplate, &container);
}

}  // namespace

void Modules::CreateAudioSourcePool(SceneObject& holder, int count) {
  audioSource.clear();
  platform::World& world = holder.GetWorld();
  for (int i = 0; i < count; ++i) {
    SceneObject& child = world.CreateObject("AudioSource" + std::to_string(i), &holder);
    audioSource.emplace_back(child.AddBehaviour<AudioSource>());
  }
}

void Modules::PlayAudioClipFree(const ClipRef& clip, bool typeCoin) {
  if (clip == nullptr || volumeAction < 1) return;
  const float now = static_cast<float>(Now());
  if (typeCoin) {
    if (now - oldTimePlayCoin < kCoinMinimumGap) return;
    if (oldTime == 0 || now - oldTime >= kCoinStreakGap) {
      pitchCoin = minPitchCoin;
    } else {
      pitchCoin += numChangePith;
      if (pitchCoin > maxPitchCoin) pitchCoin = maxPitchCoin;
    }
    oldTime = now;
  }
  AudioSource* source = ChooseSource();
  if (source == nullptr) return;
  // A source taken over mid-sound starts again with the new clip.
  source->Stop();
  source->SetClip(clip);
  if (typeCoin) {
    source->SetPitch(pitchCoin);
    oldTimePlayCoin = now;
  } else {
    source->SetPitch(1.0f);
  }
  source->Play();
}

void Modules::PlayAudioClipLoop(const ClipRef& clip, SceneObject* holder) {
  if (clip == nullptr || holder == nullptr) return;
  AudioSource* source = holder->GetBehaviour<AudioSource>();
  if (source == nullptr) source = &holder->AddBehaviour<AudioSource>();
  source->Stop();
  source->SetClip(clip);
  // Music switched off plays on unheard, so that switching it on again needs no restart.
  source->SetVolume(static_cast<float>(volumeBackground));
  source->SetLoop(true);
  source->Play();
}

SceneObject* Modules::SetModelUseItem(SceneObject* hero, std::string_view codeBody,
                                      const SceneObject* model, std::string_view nameItem,
                                      bool autoScale) {
  if (hero == nullptr || model == nullptr) return nullptr;
  const auto* setup = model->GetBehaviour<ItemAddHero>();
  const SetupItemBody* entry = setup != nullptr ? setup->Find(codeBody) : nullptr;
  if (entry == nullptr) return nullptr;
  SceneObject* bone = GetChildObject(hero, entry->nameBoneAdd);
  if (bone == nullptr) return nullptr;
  SceneObject& copy = hero->GetWorld().Instantiate(*model);
  copy.SetPosition(bone->Position());
  copy.SetRotation(platform::Quaternion());
  copy.SetName(std::string(nameItem));
  copy.SetParent(bone, true);
  copy.SetLocalPosition(entry->localPoint);
  copy.SetLocalEulerAngles(entry->localAngle);
  if (autoScale) {
    const platform::Vector3 scale = copy.LocalScale();
    copy.SetLocalScale({scale.x * entry->localScale.x, scale.y * entry->localScale.y,
                        scale.z * entry->localScale.z});
  }
  return &copy;
}

void Modules::RemoveModelUseItem(SceneObject* hero, std::string_view nameItem) {
  if (SceneObject* model = FindLiveChild(hero, nameItem)) model->GetWorld().Destroy(*model);
}

SceneObject* Modules::HideModelUseItem(SceneObject* hero, std::string_view nameItem) {
  SceneObject* model = FindLiveChild(hero, nameItem);
  if (model != nullptr) model->SetActive(false);
  return model;
}

void Modules::ShowPanelEffectAddPoint(int pointAdd, const platform::Vector3& location,
                                      SceneObject* parent, float timeDestroy) {
  SceneObject* effect = panelEffectAddPoint.Get();
  if (effect == nullptr || parent == nullptr) return;
  SceneObject& copy = parent->GetWorld().Instantiate(*effect, parent);
  copy.SetLocalPosition(location);
  copy.SetLocalRotation(platform::Quaternion());
  if (auto* label = ChildBehaviour<platform::Text>(copy, "TextXPoint"))
    label->text = "+" + std::to_string(pointAdd);
  auto* timer = copy.GetBehaviour<DestroyAfterTime>();
  if (timer == nullptr) timer = &copy.AddBehaviour<DestroyAfterTime>();
  timer->DestroyAfter(timeDestroy);
}

void Modules::SetPanelShowItem(TypeItems kind, const SpriteRef& icon) {
  SceneObject* container = containMesItems.Get();
  if (container == nullptr) return;
  std::array<int, kMaxPanels> used{};
  std::size_t usedCount = 0;
  for (const platform::ObjectHandle& handle : container->Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr || child->IsDestroyPending()) continue;
    auto* panel = child->GetBehaviour<PanelShowUseItem>();
    if (panel == nullptr || panel->Pooled()) continue;
    if (panel->codeItemNow == kind) {
      // The power-up picked up again: its panel opens again with a new duration.
      if (auto* animator = child->GetBehaviour<platform::Animator>()) {
        animator->ResetTrigger("TriOpen");
        animator->ResetTrigger("TriClose");
        animator->SetTrigger("TriOpen");
      }
      panel->ResetTime(GetTimeItemUse(kind));
      return;
    }
    if (usedCount < used.size()) used[usedCount++] = panel->numberSlot;
  }

  const int slot =
      FreeSlot({used.data(), usedCount}, totalHeadStart != 0 || totalScoreBooster != 0);
  const bool left = slot % 2 == 0;
  SceneObject* panelTemplate = left ? panelShowEatItemsLeft.Get() : panelShowEatItemsRight.Get();
  if (panelTemplate == nullptr) return;
  SceneObject& copy = PanelFromPool(*container, *panelTemplate);
  const int row = slot / 2;
  copy.SetLocalPosition(
      {left ? kPanelLeftX : kPanelRightX, static_cast<float>(row) * kPanelRowHeight, 0});
  copy.SetLocalRotation(platform::Quaternion());

  auto* panel = copy.GetBehaviour<PanelShowUseItem>();
  if (panel == nullptr) panel = &copy.AddBehaviour<PanelShowUseItem>();
  panel->numberSlot = slot;
  panel->codeItemNow = kind;
  panel->timeUseItem = GetTimeItemUse(kind);

  if (auto* image = ChildBehaviour<platform::Image>(copy, "Icon")) image->sprite = icon;
  if (auto* bar = ChildBehaviour<platform::Image>(copy, "RunTime")) bar->fillAmount = 1;
  if (auto* number = ChildBehaviour<platform::Text>(copy, "Number")) {
    // The caller spends the hoverboard right after: the panel shows those left after it.
    number->text = kind == TypeItems::hoverboard ? std::to_string(totalSkis - 1) : "";
  }
  if (auto* animator = copy.GetBehaviour<platform::Animator>()) animator->SetTrigger("TriOpen");
}

void Modules::SetLayer(SceneObject* object, std::string_view layerName, bool includeChildren) {
  if (object == nullptr) return;
  const int layer = object->GetWorld().NameToLayer(layerName);
  if (layer < 0) {
    platform::Log::Warning("no layer is named \"" + std::string(layerName) + "\"; \"" +
                           object->Name() + "\" keeps its layer");
    return;
  }
  object->SetLayer(layer);
  if (includeChildren) SetLayerBelow(*object, layer);
}

void Modules::SetStatusButShareVideo(SceneObject* button) {
  if (button == nullptr) return;
  if (auto* status = button->GetBehaviour<ButtonStatus>()) status->Disable();
}

}  // namespace tramvolta
