// The showroom's stations: galleries of templates first, then each scene of the segment pool
// passing by as a run would lay it.
#include "content/showroom.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "runner/hero_controller.h"
#include "state/modules.h"
#include "world/create_pool_terrains.h"
#include "world/terrain_information.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;
using platform::Vector3;

namespace {
// Galleries stand far to the side of the track, so that the two never meet in a view.
constexpr float kGalleryX = 2000;
constexpr float kLaneWidth = 5;
// Above and behind the chase camera, so that a segment's layout reads and a train roof
// passing under it does not fill the view, yet below the bridges and tunnel roofs (at 10).
constexpr Vector3 kSceneCamera{0, 9.2f, -18};
constexpr Vector3 kSceneAngles{16, 0, 0};
// Segments are laid from a little behind the hero, as a run's first stretch is.
constexpr float kFirstSegmentStart = -30;
}  // namespace

void ShowroomGallery::DeclareFields(platform::FieldsOf<ShowroomGallery>& f) {
  f.Add("title", &ShowroomGallery::title).Add("models", &ShowroomGallery::models);
  f.Add("perStation", &ShowroomGallery::perStation).Add("spacing", &ShowroomGallery::spacing);
  f.Add("inLanes", &ShowroomGallery::inLanes).Add("turn", &ShowroomGallery::turn);
  f.Add("camera", &ShowroomGallery::camera).Add("cameraAngles", &ShowroomGallery::cameraAngles);
}

void ShowroomLook::DeclareFields(platform::FieldsOf<ShowroomLook>& f) {
  f.Add("clearColour", &ShowroomLook::clearColour).Add("fogColour", &ShowroomLook::fogColour);
  f.Add("fogStart", &ShowroomLook::fogStart).Add("fogEnd", &ShowroomLook::fogEnd);
  f.Add("titleColour", &ShowroomLook::titleColour);
}

void Showroom::DeclareFields(platform::FieldsOf<Showroom>& f) {
  f.Add("galleries", &Showroom::galleries, &ShowroomGallery::DeclareFields);
  f.Add("sceneLooks", &Showroom::sceneLooks, &ShowroomLook::DeclareFields);
  f.Add("runner", &Showroom::runner);
  f.Add("secondsPerStation", &Showroom::secondsPerStation).Add("speedRun", &Showroom::speedRun);
  f.Add("turnSpeed", &Showroom::turnSpeed).Add("title", &Showroom::title);
}

namespace {

// The segment pool the loading built; null before it (or without one).
CreatePoolTerrains* SegmentPool() {
  SceneObject* object = Modules::poolTerrains.Get();
  return object != nullptr ? object->GetBehaviour<CreatePoolTerrains>() : nullptr;
}

}  // namespace

const std::string& Showroom::StationTitle() const {
  static const std::string kNone;
  return station_ >= 0 && station_ < StationCount() ? stations_[station_].title : kNone;
}

void Showroom::OnStart() {
  // Everything laid on show runs as in a run: obstacles start, coins show near the hero.
  Modules::statusGame = StatusGame::play;
  Modules::gameGuide = "NO";
  BuildGalleries();
  BuildSceneStations();
  if (!stations_.empty()) Enter(0);
}

void Showroom::BuildGalleries() {
  platform::World& world = GetWorld();
  float galleryX = kGalleryX;
  for (const ShowroomGallery& gallery : galleries) {
    const int per = std::max(1, gallery.perStation);
    const int count = static_cast<int>(gallery.models.size());
    const int pages = (count + per - 1) / per;
    for (int page = 0; page < pages; ++page) {
      SceneObject& group = world.CreateObject(gallery.title, &Object());
      group.SetPosition({galleryX, 0, 0});
      const int first = page * per;
      const int shown = std::min(per, count - first);
      for (int i = 0; i < shown; ++i) {
        SceneObject* original = gallery.models[first + i].Get();
        if (original == nullptr) continue;
        SceneObject& copy = world.Instantiate(*original, &group);
        // On show, not in the run: a figure's body under gravity would drop out of view.
        if (auto* body = copy.GetBehaviour<platform::Rigidbody>()) body->isKinematic = true;
        const float offset = static_cast<float>(i) - static_cast<float>(shown - 1) / 2;
        if (gallery.inLanes) {
          // Across the three lanes, then further along.
          const int lane = i % 3 - 1;
          const int rank = i / 3;
          copy.SetLocalPosition(
              {kLaneWidth * static_cast<float>(lane), 0, 20.0f + 45.0f * static_cast<float>(rank)});
        } else {
          copy.SetLocalPosition({offset * gallery.spacing, 0, 0});
          // Facing the camera.
          copy.SetLocalEulerAngles({0, 180, 0});
        }
      }
      group.SetActive(false);
      Station station;
      station.title =
          gallery.title + (pages > 1 ? " " + std::to_string(page + 1) + "/" + std::to_string(pages)
                                     : std::string());
      station.seconds = secondsPerStation;
      station.camera = Vector3{galleryX, 0, 0} + gallery.camera;
      station.cameraAngles = gallery.cameraAngles;
      station.group = group.Handle();
      station.turn = gallery.turn && !gallery.inLanes;
      stations_.push_back(std::move(station));
      galleryX += 100;
    }
  }
}

void Showroom::BuildSceneStations() {
  SceneObject* poolObject = Modules::poolTerrains.Get();
  const auto* pool =
      poolObject != nullptr ? poolObject->GetBehaviour<CreatePoolTerrains>() : nullptr;
  if (pool == nullptr) {
    platform::Log::Warning("showroom: no segment pool, so no scene is shown");
    return;
  }
  for (std::size_t scene = 0; scene < pool->listUseTerrain.size(); ++scene) {
    float length = 0;
    for (const ObjectHandle& handle : pool->listUseTerrain[scene].listTerrain) {
      const SceneObject* segment = handle.Get();
      const auto* info = segment != nullptr ? segment->GetBehaviour<TerrainInformation>() : nullptr;
      if (info != nullptr) length += info->lengthTerrain;
    }
    Station station;
    station.title = "Scene " + std::to_string(scene);
    // Until the last segment's far end has passed the camera.
    station.seconds = speedRun > 0 ? length / speedRun : 0;
    station.camera = kSceneCamera;
    station.cameraAngles = kSceneAngles;
    station.scene = static_cast<int>(scene);
    stations_.push_back(std::move(station));
  }
}

void Showroom::OnFrame() {
  if (station_ < 0 || station_ >= StationCount()) return;
  const float dt = GetWorld().GetTime().deltaTime;
  stationTime_ += dt;
  Station& station = stations_[station_];
  if (station.turn) {
    // From facing the camera, round and round.
    const float yaw = 180 + std::fmod(turnSpeed * stationTime_, 360.0f);
    if (SceneObject* group = station.group.Get()) {
      for (const ObjectHandle& handle : group->Children()) {
        if (SceneObject* copy = handle.Get()) copy->SetLocalEulerAngles({0, yaw, 0});
      }
    }
  }
  if (station.scene >= 0) MoveScene(speedRun * dt);
  if (stationTime_ >= station.seconds) {
    Leave(station_);
    // Round and round: the last station leads back to the first.
    Enter((station_ + 1) % StationCount());
  }
}

void Showroom::Enter(int index) {
  station_ = index;
  stationTime_ = 0;
  Station& station = stations_[index];
  if (SceneObject* camera = platform::MainCameraObject(GetWorld())) {
    camera->SetPosition(station.camera);
    camera->SetLocalEulerAngles(station.cameraAngles);
  }
  if (platform::Text* label = title.Get()) label->text = station.title;
  if (SceneObject* group = station.group.Get()) group->SetActive(true);
  if (station.scene >= 0) {
    ApplyLook(station.scene);
    LayScene(station.scene);
  } else {
    ApplyLook(-1);
  }
  platform::Log::Debug("showroom: " + station.title);
}

void Showroom::Leave(int index) {
  Station& station = stations_[index];
  if (SceneObject* group = station.group.Get()) group->SetActive(false);
  for (const ObjectHandle& handle : row_) {
    if (SceneObject* segment = handle.Get()) segment->SetActive(false);
  }
  row_.clear();
  if (SceneObject* hero = runnerCopy_.Get()) hero->SetActive(false);
}

void Showroom::LayScene(int scene) {
  const CreatePoolTerrains* pool = SegmentPool();
  if (pool == nullptr || scene >= static_cast<int>(pool->listUseTerrain.size())) return;
  float z = kFirstSegmentStart;
  bool first = true;
  for (const ObjectHandle& handle : pool->listUseTerrain[scene].listTerrain) {
    SceneObject* segment = handle.Get();
    auto* info = segment != nullptr ? segment->GetBehaviour<TerrainInformation>() : nullptr;
    if (info == nullptr) continue;
    segment->SetPosition({0, 0, z + info->lengthTerrain / 2});
    segment->SetActive(true);
    // The first segment at once, the rest spread over frames, as a run lays them.
    info->Restart(!first);
    first = false;
    z += info->lengthTerrain;
    row_.push_back(handle);
  }
  if (runnerCopy_.Get() == nullptr && runner.Get() != nullptr) {
    SceneObject& hero = GetWorld().Instantiate(*runner.Get(), &Object());
    runnerCopy_ = hero.Handle();
  }
  if (SceneObject* hero = runnerCopy_.Get()) {
    hero->SetPosition({0, 0, 0});
    hero->SetActive(true);
    Modules::mainCharacter = hero->Handle();
    // The hero's own run, looping, as its menu plays it; a display copy that no gap drops.
    if (auto* controller = hero->GetBehaviour<HeroController>()) {
      controller->SetupShowMenu(1);
      controller->CallAniMenu(controller->aniRunNormal, 1, true);
    }
  }
}

void Showroom::MoveScene(float step) {
  for (const ObjectHandle& handle : row_) {
    if (SceneObject* segment = handle.Get()) {
      Vector3 p = segment->Position();
      segment->SetPosition({p.x, p.y, p.z - step});
    }
  }
}

void Showroom::ApplyLook(int scene) {
  if (sceneLooks.empty()) return;
  const ShowroomLook& look =
      sceneLooks[scene < 0 ? 0 : std::min(static_cast<std::size_t>(scene), sceneLooks.size() - 1)];
  if (platform::Text* label = title.Get()) label->colour = look.titleColour;
  SceneObject* cameraObject = platform::MainCameraObject(GetWorld());
  if (cameraObject == nullptr) return;
  if (auto* camera = cameraObject->GetBehaviour<platform::Camera>())
    camera->clearColour = look.clearColour;
  if (auto* settings = cameraObject->GetBehaviour<platform::RenderSettings>()) {
    settings->fogColour = look.fogColour;
    settings->fogStart = look.fogStart;
    settings->fogEnd = look.fogEnd;
  }
}

}  // namespace tramvolta
