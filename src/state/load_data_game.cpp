// Start-up: the launch counter, the first cooldown dates and the save record.
#include "state/load_data_game.h"

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"
#include "state/modules.h"

namespace tramvolta {

namespace {
constexpr std::string_view kUseGameKey = "SaveTotalUseGame";
}  // namespace

void LoadDataGame::OnCreated() {
  const platform::ServiceSet& services = platform::Services::Current();
  if (services.store == nullptr || services.device == nullptr) {
    // A tool's or a test's bare world reads the scene without the game's process around it.
    platform::Log::Warning(
        "LoadDataGame: no preference store or device here; the launch is "
        "not counted and nothing is loaded");
    return;
  }
  // Kept awake, then at once handed back to the system's own idle setting: a player who
  // leaves the game idle gets the screen their system would give them.
  platform::Device& device = *services.device;
  device.SetScreenSleep(platform::ScreenSleep::never);
  device.SetScreenSleep(platform::ScreenSleep::followSystem);
  GetWorld().SetTimeScale(1);

  platform::PreferenceStore& store = platform::Services::Store();
  Modules::totalUseGame = store.GetInt(kUseGameKey, 0);
  if (Modules::totalUseGame == 0) {
    // The free hoverboard and the free key count their cooldowns from the first launch.
    Modules::SaveNewDateTime("GetSkis");
    Modules::SaveNewDateTime("GetKey");
  }
  Modules::totalUseGame =
      Modules::totalUseGame < kMaxUseGame ? Modules::totalUseGame + 1 : kMaxUseGame;
  store.SetInt(kUseGameKey, Modules::totalUseGame);
  store.FlushInBackground();

  Modules::LoadDataSave();
  Modules::listResources = listResources;
}

}  // namespace tramvolta
