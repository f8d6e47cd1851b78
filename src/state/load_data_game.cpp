// Start-up: the launch counter, the first cooldown dates and the save record.
#include "state/load_data_game.h"

#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/store/preference_store.h"
#include "state/modules.h"

namespace tramvolta {

namespace {
constexpr std::string_view kUseGameKey = "SaveTotalUseGame";
}  // namespace

void LoadDataGame::OnCreated() {
  // Screen sleep is not set here: the device layer has no such setting yet, and while the
  // window is open SDL keeps the screen awake, so it does not yet follow the system's setting.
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
  store.Flush();

  Modules::LoadDataSave();
  Modules::listResources = listResources;
}

}  // namespace tramvolta
