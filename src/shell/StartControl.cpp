#include "shell/StartControl.h"

#include "platform/store/SaveStore.h"
#include "shell/AtomUpgrades.h"
#include "shell/KeySave.h"
#include "shell/TowerUpgrades.h"

namespace game {

ENGINE_REGISTER_COMPONENT(StartControl)

void StartControl::Awake() {
    InitFirstStart();
}

bool StartControl::InitFirstStart(TimePoint now) {
    using engine::SaveStore;
    if (SaveStore::Exists(KeySave::KeyGear)) {
        return false;
    }
    bool saved = true;
    auto save = [&saved](std::string_view key, auto value) {
        saved = SaveStore::Save(key, value).ok() && saved;
    };
    save(KeySave::KeyTutorial, 0);
    save(KeySave::KeydayCurrent, false);
    save(KeySave::KeyFirstPlay, false);
    // An absolute instant at the clock's full precision: the daily gift
    // measures the time since it, and a local wall-clock time would jump at
    // a change of daylight saving.
    save(KeySave::KeyLastDay, now);
    save(KeySave::KeyHack, false);
    save(KeySave::KeyHighScore, 0);
    for (const TowerUpgradeKey& upgrade : kTowerUpgradeKeys) {
        save(upgrade.key, 0);
    }
    for (const AtomUpgradeKey& upgrade : kAtomUpgradeKeys) {
        save(upgrade.key, 0);
    }
    if (!saved) {
        return false;
    }
    save(KeySave::KeyGear, 0);
    return saved;
}

}  // namespace game
