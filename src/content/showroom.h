// The showroom: every hero, board, model, obstacle and item of the game on show, a few at a
// time, and then every segment of each scene laid end to end from the pool and passing by
// the chase camera as a run would lay them. A page to look at the art (and to take
// screenshots of it) without playing; it moves from station to station on its own.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/fields.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

// A row of templates shown a few at a time, turning, or standing in the three lanes.
struct ShowroomGallery {
  std::string title;
  std::vector<platform::TemplateRef> models;
  int perStation = 3;
  float spacing = 3;  // across, between copies (ignored in lanes)
  bool inLanes = false;
  bool turn = true;
  platform::Vector3 camera{0, 3, -12};
  platform::Vector3 cameraAngles{8, 0, 0};

  static void DeclareFields(platform::FieldsOf<ShowroomGallery>& f);
};

// How a scene of the track looks from the camera: sky and fog.
struct ShowroomLook {
  platform::Colour clearColour{0.66f, 0.84f, 0.96f, 1};
  platform::Colour fogColour{0.74f, 0.85f, 0.94f, 1};
  float fogStart = 80;
  float fogEnd = 220;
  platform::Colour titleColour{0.11f, 0.16f, 0.23f, 1};

  static void DeclareFields(platform::FieldsOf<ShowroomLook>& f);
};

class Showroom final : public platform::BehaviourOf<Showroom> {
 public:
  std::vector<ShowroomGallery> galleries;
  std::vector<ShowroomLook> sceneLooks;  // per scene of the segment pool; the last repeats
  platform::TemplateRef runner;          // the hero running on the spot as the scenes pass
  float secondsPerStation = 4;
  float speedRun = 30;   // units a second the scenes pass by
  float turnSpeed = 45;  // degrees a second
  platform::BehaviourRef<platform::Text> title;

  static void DeclareFields(platform::FieldsOf<Showroom>& f);

  void OnStart() override;
  void OnFrame() override;

  // The station on show, from 0; and how many there are.
  int StationIndex() const { return station_; }
  int StationCount() const { return static_cast<int>(stations_.size()); }
  const std::string& StationTitle() const;

 private:
  struct Station {
    std::string title;
    float seconds = 0;
    platform::Vector3 camera;
    platform::Vector3 cameraAngles;
    platform::ObjectHandle group;  // the copies of a gallery station
    int scene = -1;                // a scene of the segment pool, or -1
    bool turn = false;
  };

  void BuildGalleries();
  void BuildSceneStations();
  void Enter(int index);
  void Leave(int index);
  void LayScene(int scene);
  void MoveScene(float step);
  void ApplyLook(int scene);

  std::vector<Station> stations_;
  int station_ = -1;
  float stationTime_ = 0;
  std::vector<platform::ObjectHandle> row_;  // the segments laid for the scene on show
  platform::ObjectHandle runnerCopy_;
};

}  // namespace tramvolta
