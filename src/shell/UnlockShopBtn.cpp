#include "shell/UnlockShopBtn.h"

#include "platform/store/SaveStore.h"
#include "shell/KeySave.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnlockShopBtn)

void UnlockShopBtn::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("NumUnlock", NumUnlock);
}

void UnlockShopBtn::Start() {
    if (NumUnlock >= engine::SaveStore::LoadInt(KeySave::KeyTutorial, 0)) {
        // A failed write is logged by the store; the marker is met again next time.
        static_cast<void>(engine::SaveStore::Save(KeySave::KeyTutorial, NumUnlock));
    }
}

}  // namespace game
